#include "kestro/app/kestro-file-launch.h"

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

// The command as it is, on one line: line breaks could push its end out of sight, and bidi controls could
// turn it around, so they and every other control or format character are written as escapes.
std::string visible(const std::string& command) {
  const auto valid = glue::take_string(g_utf8_make_valid(command.c_str(), -1));
  std::string shown;
  for (const char* c = valid.c_str(); *c; c = g_utf8_next_char(c)) {
    const gunichar character = g_utf8_get_char(c);
    const GUnicodeType type = g_unichar_type(character);
    if (type == G_UNICODE_CONTROL || type == G_UNICODE_FORMAT)
      shown += glue::format("\\u%04X", character);
    else
      shown.append(c, g_utf8_next_char(c) - c);
  }
  return shown;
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
