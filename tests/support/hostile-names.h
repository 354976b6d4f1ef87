// Names that break programs which take names for text or for words of a command.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace test {

// A few hundred names: each base as it is, after "-", before a space, a "~" or an extension.
inline std::vector<std::string> hostile_names() {
  const char* const bases[] = {
      "\"double\"",
      "'single'",
      "`tick`",
      "$(echo x)",
      "${HOME}",
      "a;b",
      "a && b",
      "a|b",
      "a>b",
      "<a",
      "*",
      "?",
      "[ab]",
      "{a,b}",
      "!x",
      "#x",
      "%s%n",
      "%20",
      "\\back",
      "a\tb",
      "a\nb",
      "\r",
      "\x7f",
      "\x01\x02",
      "\u202eevil\u202c",
      "\u200b",
      "\ufeffbom",
      "שלום",
      "مرحبا",
      "e\u0301",
      "Z\u0351\u0353",
      "😀",
      "👨‍👩‍👧",
      "🏳️‍🌈",
      "\xff\xfe",
      "caf\xe9",
      "\xc3\x28",
      "\xed\xa0\x80",
      "\xc0\x80",
      "CON",
      "nul",
      "...",
      ". .",
      " ",
      "~",
      "-",
      "--help",
      "-rf",
      "日本語",
      "Ω≈ç√∫",
      "ǅ",
      "ß",
      "İ",
      "\u00a0nbsp",
      "x:y",
      "a=b",
      "100%",
      "@#$^&()",
      "copy of x",
      "x$1",
      "x.trashinfo",
      "file:x",
      "trash:",
  };
  std::set<std::string> names;
  for (const std::string base : bases)
    for (const std::string& name : {base, "-" + base, base + " ", base + "~", base + ".txt"})
      names.insert(name);
  names.erase("..");
  for (const std::string& longest : {std::string(255, 'n'), std::string(254, ' ') + "~",
                                     std::string(255, '\xff'), "x" + std::string(127 * 2, 'x')})
    names.insert(longest);
  return {names.begin(), names.end()};
}

}  // namespace test
