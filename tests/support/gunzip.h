// The whole of a gzip file (the Debian example databank comes compressed); empty when it
// cannot be read.
#pragma once
#include <zlib.h>

#include <string>

inline std::string Gunzip(const char* path) {
  gzFile f = gzopen(path, "rb");
  if (!f) return {};
  std::string out;
  char buf[1 << 16];
  for (int n; (n = gzread(f, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  gzclose(f);
  return out;
}
