#include "ui/input.hpp"

#include <cstring>

namespace ui {

int label_key(int key, const char* name) {
  if (name == nullptr || std::strlen(name) != 1) return key;
  const char c = name[0];
  // GLFW's codes of the printable keys are the ASCII codes of what a US
  // keyboard prints on them, letters in upper case.
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  if (std::strchr(",./;'[]\\-=`", c) != nullptr) return c;
  return key;
}

}  // namespace ui
