#include "kestro-uca/kestro-uca-item.h"

#include "glue/text.h"

bool KestroUcaModelItem::multiple() const {
  // Two characters at a time, so that the "F" of "%%F" is not taken for a code.
  for (size_t at = command.find('%'); at != std::string::npos; at = command.find('%', at + 2))
    if (std::string_view("FDNU").find(command[at + 1]) != std::string_view::npos) return true;
  return false;
}

std::string KestroUcaModelItem::patterns_text() const {
  return glue::join(patterns, ";");
}

void KestroUcaModelItem::set_patterns(std::string_view text) {
  patterns.clear();
  for (const std::string& part : glue::split(text, ";"))
    if (!part.empty()) patterns.emplace_back(glue::trim(part));
  if (patterns.empty()) patterns = {"*"};
}
