// Name parts of send-list entries, and long entries fitted into the room a screen has.
#include <string>

#include "platform/dos/dos.h"
#include "shell/shell.h"

namespace shell {

std::string BaseName(const std::string& path) {
  const std::string name = dos::NamePart(path);
  return name.substr(0, name.rfind('.'));
}

std::string EntryExtension(const std::string& path) {
  // A name that ends in a bare dot has the extension ".".
  const std::string name = dos::NamePart(path);
  if (!name.empty() && name.back() == '.') return ".";
  return dos::ExtensionPart(path);
}

std::string FitText(const std::string& text, size_t width) {
  if (text.size() <= width) return text;
  const std::string gap = "...";
  if (width <= gap.size()) return text.substr(0, width);
  const size_t tail = (width - gap.size()) / 2;
  const size_t head = width - gap.size() - tail;
  return text.substr(0, head) + gap + text.substr(text.size() - tail);
}

}  // namespace shell
