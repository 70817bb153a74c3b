#include "tape/tape.h"

#include <algorithm>

#include "tape/tap_format.h"

namespace tapeloom {

void fill_header(Run& run) {
  auto& h = run.headerbuf;
  const std::string& name = run.settings.speccy_filename;
  const size_t length = run.fileptr;
  h[kHeaderType] = kProgramType;
  std::fill_n(h.begin() + kHeaderName, kMaxSpeccyName, ' ');
  std::copy_n(name.begin(), std::min(name.size(), kMaxSpeccyName), h.begin() + kHeaderName);
  put_le16(&h[kHeaderDataLength], static_cast<unsigned>(length));
  put_le16(&h[kHeaderParam1], run.settings.startline);
  put_le16(&h[kHeaderParam2], static_cast<unsigned>(length));
}

void write_output(Run& run, Sink& out) {
  if (!run.settings.output_tap) {
    out.write(run.image());
    return;
  }
  fill_header(run);
  write_block(out, kHeaderFlag, run.headerbuf);
  write_block(out, kDataFlag, run.image());
}

}  // namespace tapeloom
