// md_to_doc SOURCE.md TARGET.DOC: writes the plain-text form of a guide (see
// tools/doc_text.h). Run by the build, so the .DOC never drifts from its source.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/doc_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: md_to_doc SOURCE.md TARGET.DOC\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "md_to_doc: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream source;
  source << in.rdbuf();
  const std::string doc = doctext::MarkdownToDoc(source.str());
  const std::string temp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << doc;
    if (!out.flush()) {
      std::cerr << "md_to_doc: cannot write " << temp << "\n";
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::cerr << "md_to_doc: cannot rename " << temp << "\n";
    return 1;
  }
  return 0;
}
