#include "kestro/app/kestro-file-launch.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <vector>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-launcher.h"
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"
#include "kestro/app/kestro-application.h"
#include "kestro/app/kestro-parent.h"
#include "kestro/dialogs/kestro-chooser-dialog.h"
#include "kestro/dialogs/kestro-dialogs.h"

namespace {

enum Answer { kLaunchAnyway = 1, kMarkExecutable = 2, kTrustAndLaunch = 3 };

// What draws as blank space, or not at all: spaces of every width, the blank Braille pattern, the Hangul
// fillers, and what Unicode says a font may leave out.
bool is_unseen(gunichar c) {
  const GUnicodeType type = g_unichar_type(c);
  return type == G_UNICODE_CONTROL || type == G_UNICODE_FORMAT || type == G_UNICODE_SPACE_SEPARATOR ||
         type == G_UNICODE_LINE_SEPARATOR || type == G_UNICODE_PARAGRAPH_SEPARATOR || c == 0x2800 ||
         u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

std::string escape(gunichar c) {
  return glue::format("\\u%04X", c);
}

// A run of what cannot be seen, so that it can be: a space between words stays as it is, a few others are
// written as escapes, and a longer run as one mark that counts them.
void show_unseen(std::string& shown, const std::vector<gunichar>& run) {
  constexpr size_t kLongRun = 4;
  constexpr size_t kNamedKinds = 3;
  if (run.size() < kLongRun) {
    for (const gunichar c : run) shown += c == ' ' ? std::string(" ") : escape(c);
    return;
  }
  std::vector<gunichar> kinds;
  for (const gunichar c : run)
    if (std::ranges::find(kinds, c) == kinds.end()) kinds.push_back(c);
  std::string names;
  for (size_t i = 0; i < std::min(kinds.size(), kNamedKinds); ++i) names += (i ? " " : "") + escape(kinds[i]);
  if (kinds.size() > kNamedKinds) names += " \u2026";
  shown += glue::format(" [%zu \u00D7 %s] ", run.size(), names.c_str());
}

// The command as it is, on one line, with its end in sight: line breaks, bidi controls and blank characters
// could push that end away, turn the command around or hide a part of it, so they are made visible. Past a
// length that a question can show, the middle gives way, and says how much of it there was.
std::string visible(const std::string& command) {
  constexpr glong kHead = 200;
  constexpr glong kTail = 300;
  const auto valid = glue::take_string(g_utf8_make_valid(command.c_str(), -1));
  std::string shown;
  std::vector<gunichar> run;
  for (const char* c = valid.c_str(); *c; c = g_utf8_next_char(c)) {
    const gunichar character = g_utf8_get_char(c);
    if (is_unseen(character)) {
      run.push_back(character);
      continue;
    }
    show_unseen(shown, std::exchange(run, {}));
    shown.append(c, g_utf8_next_char(c) - c);
  }
  show_unseen(shown, run);

  const glong length = g_utf8_strlen(shown.c_str(), -1);
  if (length <= kHead + kTail + kHead) return shown;
  const char* head_end = g_utf8_offset_to_pointer(shown.c_str(), kHead);
  const char* tail_start = g_utf8_offset_to_pointer(shown.c_str(), length - kTail);
  return std::string(shown.c_str(), head_end) +
         glue::format(ngettext(" [\u2026 %ld more character \u2026] ",
                               " [\u2026 %ld more characters \u2026] ", length - kHead - kTail),
                      length - kHead - kTail) +
         tail_start;
}

// The question names the file as it lies on the disk, since a launcher chooses the name that it shows.
int ask_for_consent(const KestroParent& parent, KestroFile* file, const KestroVfsLauncher& launcher) {
  const std::string name = kestro_vfs_path_dup_display_name(kestro_file_get_path(file));
  const auto command = kestro_vfs_launcher_get_command(launcher);
  const KestroQuestion question{
      .type = GTK_MESSAGE_WARNING,
      .primary = glue::format(_("Launch the untrusted launcher \"%s\"?"), name.c_str()),
      .secondary = glue::format(
          _("It is neither marked executable nor installed among your applications, so anyone may have "
            "written it. It starts:\n\n%s"),
          visible(command.value_or("")).c_str()),
      .buttons = {{GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL},
                  {_("_Mark Executable"), kMarkExecutable},
                  {_("_Trust and Launch"), kTrustAndLaunch},
                  {_("_Launch Anyway"), kLaunchAnyway}},
      .default_response = GTK_RESPONSE_CANCEL,
  };
  return kestro_dialogs_ask(parent.get(), question);
}

// What the user agrees to is the launcher as the question showed it. Its owner may rewrite it while the
// question is open: then the question comes again, with what it says now.
std::optional<KestroVfsLauncher> agree(const KestroParent& parent, KestroFile* file,
                                       KestroVfsLauncher launcher, GError** error) {
  while (!kestro_vfs_launcher_is_trusted(launcher)) {
    const int answer = ask_for_consent(parent, file, launcher);
    if (answer != kLaunchAnyway && answer != kMarkExecutable && answer != kTrustAndLaunch)
      return std::nullopt;
    auto now = kestro_vfs_launcher_read(launcher.filename, error);
    if (!now) return std::nullopt;
    if (!kestro_vfs_launcher_equal(now.value(), launcher)) {
      launcher = std::move(*now);
      continue;
    }
    if (answer == kMarkExecutable && !kestro_vfs_set_executable(launcher.filename, error))
      return std::nullopt;
    if (answer != kLaunchAnyway) kestro_vfs_launcher_trust(launcher);
    break;
  }
  return launcher;
}

}  // namespace

bool kestro_file_launch(KestroFile* file, gpointer parent_object, GError** error) {
  const KestroParent parent(parent_object);
  if (kestro_file_is_directory(file)) {
    kestro_application_open_folder(kestro_application_get().get(), file, parent.screen());
    return true;
  }
  if (kestro_file_is_executable(file)) return kestro_file_launch_program(file, parent.get(), {}, error);

  const auto info = glue::retain(kestro_file_get_info(file));
  const KestroVfsMimeOpenResult result = kestro_vfs_mime_handler_default_exec(
      kestro_file_dup_uri(file).c_str(), info.get(), parent.screen(), error);
  if (result == KESTRO_VFS_MIME_OPEN_NO_APPLICATION) kestro_show_chooser_dialog(parent.get(), file, true);
  return result != KESTRO_VFS_MIME_OPEN_FAILED;
}

bool kestro_file_launch_program(KestroFile* file, gpointer parent_object, const KestroVfsPathList& arguments,
                                GError** error) {
  const KestroParent parent(parent_object);
  const auto held = glue::retain(file);
  if (!_kestro_vfs_info_is_launcher(kestro_file_get_info(file)))
    return kestro_file_execute(file, parent.screen(), arguments, error);

  // A launcher in the trash is the file behind the item.
  const auto filename =
      _kestro_vfs_path_translate_dup_string(kestro_file_get_path(file), KESTRO_VFS_PATH_SCHEME_FILE, error);
  auto launcher = filename ? kestro_vfs_launcher_read(*filename, error) : std::nullopt;
  if (!launcher) return false;
  glue::Error failure;
  launcher = agree(parent, file, std::move(*launcher), failure.out());
  if (failure) {
    failure.propagate(error);
    return false;
  }
  // A refusal is no failure.
  return !launcher || kestro_vfs_launcher_run(*launcher, parent.screen(), arguments, nullptr, error);
}
