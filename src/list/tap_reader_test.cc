// Blocks, headers and line records of the input, and every malformed input
// with its message.

#include "list/tap_reader.h"

#include <gtest/gtest.h>

#include "tape/line_record.h"
#include "tapeloom.h"
#include "list/test_bytes.h"

namespace tapeloom::list {
namespace {

using namespace test_bytes;

/// The message of the Error that `f` throws, or "" when it throws none.
template <typename F>
std::string error_of(F f) {
  // Only Error is caught here, so an exception of another type escapes to the test framework and
  // fails the test instead of passing for a message.
  try {
    f();
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

TEST(ReadTapBlocks, FieldsAndChecksums) {
  // The program's data is one line record with an empty body: two bytes of line number, two of
  // length and the 0x0D that ends it, 5 bytes in all.
  Bytes file = cat({block(0x00, header(0, "A", 5, 10, 5)), block(0xFF, record(10, {}))});
  const std::vector<TapBlock> blocks = read_tap_blocks(file);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].number, 1u);
  EXPECT_EQ(blocks[0].offset, 0u);
  // A block's length counts its flag, content and checksum but not its own two bytes: 1 + 17 + 1 =
  // 19. The next block therefore starts at 2 + 19 = 21.
  EXPECT_EQ(blocks[0].length, 19u);
  EXPECT_EQ(blocks[0].content.size(), 17u);
  EXPECT_EQ(blocks[1].offset, 21u);
  EXPECT_EQ(blocks[1].flag, 0xFF);
  EXPECT_EQ(blocks[1].content.size(), 5u);
  // The record 00 0A 01 00 0D, seeded with the flag 0xFF.
  EXPECT_EQ(blocks[1].checksum, 0xF9);
  EXPECT_EQ(blocks[1].computed, blocks[1].checksum);
  // The last byte of the image is the stored checksum of block 2. Flipping a bit there leaves the
  // content alone, so `computed` stays 0xF9 while `checksum` becomes 0xB9.
  file.back() ^= 0x40;
  EXPECT_NE(read_tap_blocks(file)[1].computed, read_tap_blocks(file)[1].checksum);
}

TEST(ReadTape, ProgramFieldsAndVariables) {
  const Bytes image = record(10, b("\xF5"));
  Bytes data = image;
  data.insert(data.end(), {0x61, 0, 0, 1, 0, 0});  // a numeric variable after the program
  // The two lengths differ on purpose: 12 bytes of data, of which the first 6 are the program.
  // That is where program() and variables() split the block.
  const Bytes file = cat({block(0x00, header(0, "NAME", static_cast<unsigned>(data.size()), 20,
                                             static_cast<unsigned>(image.size()))),
                          block(0xFF, data)});
  const TapeContents tape = read_tape(file);
  ASSERT_EQ(tape.programs.size(), 1u);
  const TapeProgram& p = tape.programs[0];
  EXPECT_EQ(program_name(p), "NAME");
  EXPECT_EQ(p.autostart(), 20);
  EXPECT_EQ(p.header.data_length, data.size());
  EXPECT_EQ(Bytes(p.program().begin(), p.program().end()), image);
  EXPECT_EQ(p.variables().size(), 6u);
  EXPECT_EQ(p.header_block, 1u);
  EXPECT_EQ(p.data_block, 2u);
  EXPECT_TRUE(tape.notes.empty());
}

TEST(ReadTape, NamesShownForAReader) {
  struct Case {
    std::string field;
    std::string shown;
  };
  // Each field is 10 bytes wide. Only trailing blanks go, so leading and inner ones survive, and
  // an all-blank name ends up empty. Bytes that are not plain text come out as backslash escapes,
  // such as \{1} for 0x01.
  const Case cases[] = {
      {"HELLO     ", "HELLO"},
      {"  two  w  ", "  two  w"},
      {"          ", ""},
      {std::string("a\x90\x7F\x8F") + "\x01" + "     ", "a\\a\\*\\::\\{1}"},
  };
  for (const Case& c : cases) {
    // An empty program is enough here: its data block still has a flag and a checksum, so its
    // length of 2 passes is_data, and 0 bytes satisfy a program length of 0.
    const Bytes file = program_tape(c.field, {});
    EXPECT_EQ(program_name(read_tape(file).programs[0]), c.shown) << c.shown;
  }
}

TEST(ReadTape, OtherBlocksAreKeptInTapeOrder) {
  // Four equal bytes cancel out under XOR, so the checksum is the flag itself, 0xFF. Flipping the
  // lowest bit below gives the 0xFE that the note for block 12 reports.
  const Bytes code = Bytes(4, 0xC9);
  Bytes bad_data = block(0xFF, code);
  bad_data.back() ^= 1;
  // Block 5 counts as headerless because block 4 was already taken as the data of NUMS. Block 13
  // ends the image without data, which is an error for a program but not for a code header.
  const Bytes file = cat({
      block(0x00, header(3, "SCREEN", 4, 16384, 32768)), block(0xFF, code),  // blocks 1, 2
      block(0x00, header(1, "NUMS", 4, 0, 0)), block(0xFF, code),            // 3, 4
      block(0xFF, code),                                                      // 5
      block(0x42, code),                                                      // 6
      block(0x00, Bytes(5, 0)),                                               // 7
      {1, 0, 0x00},                                                           // 8: length 1
      program_tape("P", record(1, {})),                                       // 9, 10
      block(0x00, header(3, "GAME", 4, 32768, 1)), bad_data,                  // 11, 12
      block(0x00, header(3, "ALONE", 4, 32768, 32768)),                       // 13
  });
  const TapeContents tape = read_tape(file);
  ASSERT_EQ(tape.programs.size(), 1u);
  EXPECT_EQ(tape.programs[0].header_block, 9u);
  // Notes follow tape order. Blocks 5 and 13 get none, since a missing header or missing data is
  // recorded in the TapeFile and not treated as a skip.
  const std::vector<std::string> expected = {
      "skipping block 6: flag 0x42, neither a header nor a data block",
      "skipping block 7: a header block of 5 bytes, not 17",
      "skipping block 8: length 1, too short for a flag and a checksum",
      "block 12 (data of code \"GAME\"): checksum 0xFE, but its bytes give 0xFF",
  };
  EXPECT_EQ(tape.notes, expected);
  ASSERT_EQ(tape.files.size(), 5u);
  struct Want {
    size_t first_block, after_programs;
    bool header, data, code, screen, checksums_ok;
    unsigned param1, param2;
  };
  // SCREEN has the address of a screen but 4 bytes instead of 6912, so is_screen() is false. GAME
  // still counts as code despite its bad checksum, because is_code() looks at the type and the
  // lengths and leaves checksums_ok to the caller.
  const Want want[] = {
      {1, 0, true, true, true, false, true, 16384, 32768},
      {3, 0, true, true, false, false, true, 0, 0},
      {5, 0, false, true, false, false, true, 0, 0},
      {11, 1, true, true, true, false, false, 32768, 1},
      {13, 1, true, false, false, false, true, 32768, 32768},
  };
  // The size assertion above keeps `want[i]` in range, so a new kept block in the image needs a
  // row in the table too.
  for (size_t i = 0; i < tape.files.size(); ++i) {
    const TapeFile& f = tape.files[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(f.first_block, want[i].first_block);
    EXPECT_EQ(f.after_programs, want[i].after_programs);
    EXPECT_EQ(f.has_header, want[i].header);
    EXPECT_EQ(f.has_data, want[i].data);
    EXPECT_EQ(f.is_code(), want[i].code);
    EXPECT_EQ(f.is_screen(), want[i].screen);
    EXPECT_EQ(f.checksums_ok, want[i].checksums_ok);
    EXPECT_EQ(f.header.param1, want[i].param1);
    EXPECT_EQ(f.header.param2, want[i].param2);
  }
  EXPECT_EQ(file_name(tape.files[3]), "GAME");
  EXPECT_EQ(Bytes(tape.files[0].data.begin(), tape.files[0].data.end()), code);
  // A real screen: 6912 bytes at 16384.
  const TapeContents screen =
      read_tape(cat({block(0x00, header(3, "title", 6912, 16384, 32768)), block(0xFF, Bytes(6912, 0))}));
  ASSERT_EQ(screen.files.size(), 1u);
  // is_screen() needs just the header fields and the size of the data span, not the bytes, which
  // belonged to a temporary image that is gone by now.
  EXPECT_TRUE(screen.files[0].is_screen());
}

TEST(ReadTape, ChecksumWarningNamesTheBlock) {
  Bytes file = program_tape("CHK", record(10, {}));
  // Index 20 is the header block's checksum: two length bytes, the flag and 17 bytes of content
  // come before it.
  ASSERT_EQ(file[20], 0xE0);  // 'C' ^ 'H' ^ 'K', seven blanks, 05 00 00 80 05 00
  file[20] = 0xE1;
  file.back() = 0x00;
  // A bad checksum does not reject the program; it is kept and each of its two blocks adds a note,
  // the header's first.
  const TapeContents tape = read_tape(file);
  ASSERT_EQ(tape.programs.size(), 1u);
  const std::vector<std::string> expected = {
      "block 1 (header of program \"CHK\"): checksum 0xE1, but its bytes give 0xE0",
      "block 2 (data of program \"CHK\"): checksum 0x00, but its bytes give 0xF9",
  };
  EXPECT_EQ(tape.notes, expected);
}

TEST(ReadTape, MalformedImages) {
  // The header block takes 21 bytes and the data block 10 (2 of length, flag, 6-byte record,
  // checksum), which gives the offsets 21 and 31 in the messages below.
  const Bytes good = program_tape("P", record(10, b("\xF5")));
  struct Case {
    const char* what;
    Bytes file;
    std::string message;
  };
  Bytes short_data = good;
  short_data.pop_back();
  Bytes header_only(good.begin(), good.begin() + 21);
  // read_tape reads one block ahead, so the cut-off data block is reported by its own length error
  // before the missing-data check for its header is reached. In the last case the header claims 7
  // program bytes, but the record holds 6.
  const Case cases[] = {
      {"one byte of a length", cat({good, {0x13}}),
       "block 3 at offset 31: the file ends inside its length"},
      {"a block longer than the file", short_data,
       "block 2 at offset 21: its length 8 runs past the end of the file (7 bytes follow)"},
      {"a header at the end", header_only, "block 1: program \"P\" has a header but no data block"},
      {"a header before a header", cat({header_only, good}),
       "block 1: program \"P\" has a header but no data block"},
      {"data shorter than the program length",
       cat({block(0x00, header(0, "P", 6, 0x8000, 7)), block(0xFF, record(10, {'a'}))}),
       "block 2: the data block of program \"P\" holds 6 bytes, fewer than the header's program length 7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { read_tape(c.file); }), c.message) << c.what;
  }
}

TEST(SplitLineRecords, RecordsAndTheirParts) {
  // Line numbers are stored high byte first and lengths low byte first. The length includes the
  // end byte, so in the last record 02 00 covers 0x61 and the closing 0x00, which is reported as
  // `last` and need not be 0x0D.
  const Bytes image = cat({record(10, b("\xF5\x61")), record(9999, {}),
                           {0x00, 0x14, 0x02, 0x00, 0x61, 0x00}});  // line 20 ends in 00
  const std::vector<LineRecord> records = split_line_records(image, "");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].number, 10u);
  EXPECT_EQ(Bytes(records[0].body.begin(), records[0].body.end()), b("\xF5\x61"));
  EXPECT_EQ(records[0].record.size(), 7u);
  EXPECT_EQ(records[1].number, 9999u);
  // The first record takes a 4-byte head, two body bytes and the end byte, so the second starts at
  // 7.
  EXPECT_EQ(records[1].offset, 7u);
  EXPECT_TRUE(records[1].body.empty());
  EXPECT_EQ(records[2].number, 20u);
  EXPECT_EQ(records[2].last, 0x00);
}

TEST(SplitLineRecords, MalformedImages) {
  struct Case {
    Bytes image;
    std::string message;
  };
  const Bytes ten = record(10, {});
  // `ten` is a complete 5-byte record, so the faults placed after it are reported at offset 5. A
  // length of 0 is refused because even an empty line has its end byte.
  const Case cases[] = {
      {{0x00, 0x0A, 0x01}, "P: the program ends inside the line record at offset 0 (3 bytes of its 4-byte head)"},
      {cat({ten, {0x00}}), "P: the program ends inside the line record at offset 5 (1 byte of its 4-byte head)"},
      {cat({ten, {0x00, 0x14, 0x00, 0x00}}), "P: the line record at offset 5 (line 20) has length 0"},
      {{0x01, 0x2C, 0x08, 0x00, 0xF5, 0x0D},
       "P: the line record at offset 0 (line 300) has length 8, which runs past the program's end "
       "(2 bytes follow)"},
  };
  for (const Case& c : cases) {
    // The second argument is put in front of the message, which lets a caller say which program
    // the fault is in.
    EXPECT_EQ(error_of([&] { split_line_records(c.image, "P: "); }), c.message);
  }
}

}  // namespace
}  // namespace tapeloom::list
