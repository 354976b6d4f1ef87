/*
 * Fills the home with files that are awkward to name, show or parse, and then keeps altering them.
 * furnish makes the folders, a first set of entries and the settings; churn loops over random
 * folders and either changes an entry or creates one, depending on how full the folder is. Both
 * build on create, change and write_settings, and draw from their own copy of the dice, so the
 * caller's sequence does not advance. Folders may vanish or be locked along the way, which is why
 * churn repairs them as it goes.
 */
#include "monkey/habitat.h"

#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <filesystem>

#include "glue/glue.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;

// The monkey may have removed or locked anything, so every failure in this file is passed over.
namespace monkey {
namespace {

constexpr size_t kCrowd = 70;
// The empty name is the playground itself and is repeated to weight it: half of all picks fall
// there.
constexpr const char* kFolders[] = {"", "", "", "", "/a", "/a/b", "/a/b/c", "/b \xff"};

// Covers markup, format and shell characters, invalid UTF-8, right-to-left text and numbers that
// sort differently by value. The 245 letters leave room for the longest suffix, ".desktop", within
// the usual limit of 255 bytes.
const std::string kStems[] = {
    "a",
    "b",
    "A",
    "file 1",
    "file 10",
    "file 007",
    ".hidden",
    "backup~",
    "-rf",
    " ",
    "two\nlines",
    "tab\there",
    "<b>&amp;",
    "%s%n%f%25",
    "'\"`$(x)\\",
    "*?[a]",
    "\xff\xfe",
    "cut \xe2\x82",
    "Übergröße ß",
    "日本語",
    "e\u0301\u0301",
    "שלום",
    "under_score",
    "copy of a",
    "...",
    "file:#?",
    "99999999999999999999999",
    std::string(245, 'W'),
};

// The first string of a row is the key and the others are its possible values. Repeating one
// raises its odds: AlwaysNewWindow is TRUE in one case of four.
const std::vector<std::string> kPreferences[] = {
    {"LastView", "KestroIconView", "KestroDetailsView", "KestroCompactView", "KestroThumbnailsView"},
    {"LastSidePane", "KestroShortcutsPane", "KestroTreePane", "KestroTreePane", "void"},
    {"ShowToolbar", "TRUE", "FALSE"},
    {"ShowButtonsLocationBar", "TRUE", "FALSE"},
    {"ShowEntryLocationBar", "TRUE", "FALSE"},
    {"AlwaysNewWindow", "TRUE", "FALSE", "FALSE", "FALSE"},
    {"MouseUpMenu", "TRUE", "FALSE"},
    {"RoxBackspace", "TRUE", "FALSE"},
    {"LastShowHidden", "TRUE", "FALSE"},
    {"LastDetailsViewFixedColumns", "TRUE", "FALSE"},
    {"MiscHorizontalWheelNavigates", "TRUE", "FALSE"},
    {"MiscSingleClick", "TRUE", "FALSE", "FALSE", "FALSE"},
    {"MiscSingleClickTimeout", "0", "10", "500"},
    {"MiscShowThumbnails", "TRUE", "FALSE"},
    {"MiscTextBesideIcons", "TRUE", "FALSE", "FALSE"},
};

constexpr const char* kCustomActions = R"(<?xml version="1.0" encoding="UTF-8"?>
<actions>
  <action>
    <icon>folder</icon><name>Show</name><command>viewer %F</command><description>Any file</description>
    <patterns>*</patterns>
    <directories/><audio-files/><image-files/><other-files/><text-files/><video-files/>
  </action>
  <action>
    <icon></icon><name>Mark</name><command>echo %n >marked</command><description>One text</description>
    <patterns>*.txt</patterns><text-files/>
  </action>
</actions>
)";

void put(const std::string& name, std::string_view content, mode_t mode = 0644) {
  // The name may have become a pipe or a link. Without O_NONBLOCK, opening a pipe that has no
  // reader would hang for good; O_NOFOLLOW keeps the content from landing in a link's target.
  const glue::Fd file(open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOFOLLOW, mode));
  (void)file.write_all(content);
}

void make_folder(const std::string& name) {
  g_mkdir_with_parents(name.c_str(), 0755);
}

void put_below(const std::string& folder, const std::string& name, std::string_view content) {
  make_folder(folder);
  put(folder + "/" + name, content);
}

std::string image(Dice& dice, const char* format) {
  constexpr int kSides[] = {1, 2, 47, 130, 300, 900};
  const int width = dice.pick(kSides);
  const auto pixels = glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, dice.pick(kSides)));
  gdk_pixbuf_fill(pixels.get(), dice.seed());
  char* bytes = nullptr;
  gsize length = 0;
  gdk_pixbuf_save_to_buffer(pixels.get(), &bytes, &length, format, nullptr, nullptr);
  // One image in five is cut at a random length, possibly to nothing, so that loaders meet damaged
  // files.
  return {glue::own(bytes).get(), dice.one_in(5) ? dice.below(length) : length};
}

std::string launcher(Dice& dice) {
  // Some kinds lack their Exec or URL line, and one has an unclosed quote.
  constexpr const char* kKinds[] = {"Application\nExec=viewer %U",
                                    "Application\nExec=viewer '%f\nTerminal=true",
                                    "Application",
                                    "Link\nURL=http://example.org/",
                                    "Link\nURL=file:///tmp",
                                    "Link"};
  constexpr const char* kIcons[] = {"folder", "", "no-such-icon", "/home/monkey/play/a.png", "/", "a.png"};
  const char* kind = dice.pick(kKinds);
  const char* icon = dice.pick(kIcons);
  // The name goes in unescaped, so "two\nlines" puts a stray line into the entry.
  return glue::format("[Desktop Entry]\nType=%s\nIcon=%s\nName=%s\n", kind, icon, dice.pick(kStems).c_str());
}

void create(Dice& dice, const std::string& folder) {
  const std::string name = folder + "/" + dice.pick(kStems);
  constexpr const char* kTargets[] = {".", "..", "a", "a.png", "nowhere", "/tmp", "loop"};
  // Of twelve rolls, 8 and 9 make a folder, 10 and 11 a text file, and each of the others one
  // kind. An existing name is either overwritten or makes the call fail.
  switch (dice.below(12)) {
    case 0: put(name, ""); break;
    case 1: put(name + ".png", image(dice, "png")); break;
    case 2: put(name + ".jpg", image(dice, "jpeg")); break;
    case 3: put(name + ".desktop", launcher(dice), dice.one_in(2) ? 0755 : 0644); break;
    case 4: put(name + ".sh", "#!/bin/sh\n", 0755); break;
    case 5: put(name + ".tar.gz", std::string(dice.below(600'000), 'z')); break;
    case 6:
      // One link in nine is called "loop", and "loop" is also a target, so a link may point to
      // itself.
      std::ignore = symlink(dice.pick(kTargets), (dice.one_in(9) ? folder + "/loop" : name).c_str());
      break;
    case 7: mkfifo((name + ".pipe").c_str(), 0644); break;
    case 8:
    case 9: mkdir(name.c_str(), 0755); break;
    default: put(name + ".txt", "Some text.\n");
  }
}

void change(Dice& dice, const std::string& name) {
  constexpr mode_t kModes[] = {0, 0444, 0555, 0644, 0755, 0755, 0755};
  std::error_code ignored;
  // Renaming and deleting have two of the eight rolls each, the other changes one each.
  switch (dice.below(8)) {
    case 0: chmod(name.c_str(), dice.pick(kModes)); break;
    case 1: put(name, name.ends_with(".desktop") ? launcher(dice) : image(dice, "png")); break;
    case 2: {
      // The cast makes half of the seeds negative, which gives times before 1970. One in four is
      // multiplied by 2^30; as the seed is at most 2^31 in size, the product stays within 2^61 and
      // fits 64 bits.
      const timespec time{static_cast<int>(dice.seed()) * (dice.one_in(4) ? 1L << 30 : 1), 0};
      const timespec times[] = {time, time};
      // Sets the time of a link itself, not that of its target.
      utimensat(AT_FDCWD, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
      break;
    }
    case 3:
    case 4: {
      const std::string folder = kPlayground + dice.pick(kFolders);
      // The new name has no suffix, so a file may lose the one that told its type. An existing
      // file of that name is replaced.
      rename(name.c_str(), (folder + "/" + dice.pick(kStems)).c_str());
      break;
    }
    case 5:  // the same name, another kind
      // remove takes a folder only when it is empty, so a full one stays as it is. Otherwise a
      // folder takes over the name, half of the time with one entry inside.
      if (fs::remove(name, ignored) && mkdir(name.c_str(), 0755) == 0 && dice.one_in(2)) create(dice, name);
      break;
    // Does not follow links, so a link to ".." costs only the link.
    default: fs::remove_all(name, ignored);
  }
}

void write_settings(Dice& dice) {
  std::string preferences = "[Configuration]\n";
  for (const auto& row : kPreferences)
    preferences += row[0] + "=" + row[1 + dice.below(row.size() - 1)] + "\n";
  put_below(kSettings + "/config/Kestro", "kestrorc", preferences);
  put_below(kSettings + "/config/Kestro", "uca.xml", kCustomActions);

  const std::string types = "MimeType=text/plain;image/png;inode/directory;\n";
  const std::string entry = "[Desktop Entry]\nType=Application\nExec=viewer %F\nIcon=folder\n" + types;
  const std::string applications = kSettings + "/data/applications";
  put_below(applications, "one.desktop", entry + "Name=One\n");
  put_below(applications, "two.desktop", entry + "Name=<Two> & _more\n");
  put_below(applications, "mimeinfo.cache",
            "[MIME Cache]\ntext/plain=one.desktop;two.desktop;\nimage/png=two.desktop;\n");
  put_below(kSettings + "/data/Kestro/sendto", "three.desktop", entry + "Name=Three\n");
  put(kHome + "/.gtk-bookmarks",
      "file://" + kPlayground + "\nfile://" + kPlayground + "/a Named\nfile:///tmp\nfile:///nowhere\n");
}

}  // namespace

void furnish(Dice dice) {
  for (const char* folder : kFolders) make_folder(kPlayground + folder);
  // The repeated empty name gives the playground 40 attempts and the other folders 10 each. Fewer
  // entries may remain, as names can collide.
  for (const char* folder : kFolders)
    for (int i = 0; i < 10; ++i) create(dice, kPlayground + folder);
  for (const char* folder : {"/Desktop", "/Templates", "/Templates/More"}) {
    make_folder(kHome + folder);
    for (int i = 0; i < 3; ++i) create(dice, kHome + folder);
  }
  // One crowded folder, outside the playground and so not among those that churn picks.
  for (int i = 0; i < 1200; ++i) put_below(kHome + "/many", glue::format("%d.txt", i), "");
  write_settings(dice);
}

void churn(Dice dice) {
  for (;;) {
    // Waits 75 ms on average, so an event with odds of one in 400 comes about every 30 seconds.
    g_usleep(dice.below(150'000));
    const std::string folder = kPlayground + dice.pick(kFolders);
    // The folder itself may be locked, moved or deleted here. The chmod and make_folder below
    // bring it back, the former only in one round of ten, so that it stays locked for a while.
    if (dice.one_in(400)) change(dice, folder);
    if (dice.one_in(400)) write_settings(dice);
    if (dice.one_in(10)) chmod(folder.c_str(), 0755);
    make_folder(folder);

    // One round in 30 makes 40 changes without a pause.
    for (int burst = dice.one_in(30) ? 40 : 1; burst > 0; --burst) {
      // Listed again each time, because the step before may have added or removed names.
      const auto names = test::list_folder(folder);
      // The fuller the folder, the likelier a change: with 35 entries it is every second time, and
      // from 70 on nothing is created here. An empty folder always gets a new entry, so pick never
      // sees an empty list.
      if (static_cast<size_t>(dice.below(kCrowd)) < names.size())
        change(dice, folder + "/" + dice.pick(names));
      else
        create(dice, folder);
    }
  }
}

}  // namespace monkey
