#include "ostranel-sendto-email/ostranel-sendto-email-archive.h"

#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "glue/glue.h"
#include "ostranel-sendto-email/ostranel-sendto-email-plan.h"
#include "ostranel-sendto-email/ostranel-sendto-email.h"
#include "qel/qel-icon-names.h"
#include "qel/qel-layout.h"

namespace {

constexpr guint kPulseMilliseconds = 125;

// Links give zip the bare names, wherever the files lie.
bool link_into(const std::string& folder, const KestroVfsInfo& file) {
  glue::Error error;
  if (const auto target =
          _kestro_vfs_path_translate_dup_string(file.path.get(), KESTRO_VFS_PATH_SCHEME_FILE, error.out())) {
    const std::string link = folder + '/' + kestro_vfs_path_get_name(file.path.get());
    if (symlink(target->c_str(), link.c_str()) == 0) return true;
    glue::set_errno_error(error.out(), errno);
  }
  ostranel_sendto_email_error(error.get(), _("Failed to create symbolic link for \"%s\""), file.display_name);
  return false;
}

GtkWidget* new_progress_dialog(GtkWidget* progress_bar) {
  GtkWidget* dialog = gtk_dialog_new_with_buttons(_("Compressing files..."), nullptr, GTK_DIALOG_NO_SEPARATOR,
                                                  GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  gtk_window_set_default_size(GTK_WINDOW(dialog), 300, -1);
  GtkWidget* icon =
      gtk_image_new_from_icon_name(qel_icon_name_resolve(nullptr, "gnome-package"), GTK_ICON_SIZE_DIALOG);
  GtkWidget* status = qel_layout_vbox(12, {qel_layout_label(_("Compressing files...")), progress_bar});
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))),
                    qel_layout_hbox(12, {icon, {status, true}}, 8));
  return dialog;
}

// The child's wait status, or nothing when the user cancelled. Either way the child is gone.
std::optional<int> wait_behind_dialog(GPid child) {
  constexpr const char* kStatusKey = "tse-child-status";
  GtkWidget* progress_bar = gtk_progress_bar_new();
  GtkWidget* dialog = new_progress_dialog(progress_bar);
  const glue::Finally close([dialog] { gtk_widget_destroy(dialog); });
  const auto pulse = glue::timeout(G_PRIORITY_DEFAULT, kPulseMilliseconds, [progress_bar] {
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(progress_bar));
    return true;
  });
  const auto watch = glue::watch_child(G_PRIORITY_DEFAULT, child, [dialog](int status) {
    glue::set_data(dialog, kStatusKey, status);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
  });
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_YES) return *glue::get_data<int>(dialog, kStatusKey);

  // While it lives it could write into the folder that we are about to remove.
  if (watch) kill(child, SIGQUIT);
  while (watch) g_main_context_iteration(nullptr, TRUE);
  return std::nullopt;
}

// A cancellation fails without an error.
bool run_zip(const std::string& folder, const std::vector<std::string>& command, GError** error) {
  // A shell has the programs that it starts in the background ignore this signal.
  const auto heed_quit = [](gpointer) { signal(SIGQUIT, SIG_DFL); };
  GPid child = 0;
  if (!g_spawn_async(folder.c_str(), glue::Strv(command).get(), nullptr,
                     G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD, heed_quit, nullptr, &child, error))
    return false;
  const std::optional<int> status = wait_behind_dialog(child);
  if (status && *status != 0)
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_FAILED, _("ZIP command terminated with error %d"), *status);
  return status == 0;
}

}  // namespace

OstranelSendtoArchive::~OstranelSendtoArchive() {
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(kept_ ? links_folder_ : folder_, ignored);
}

bool OstranelSendtoArchive::make_folders() {
  std::string folder = "/tmp/ostranel-sendto-email.XXXXXX";
  if (!mkdtemp(folder.data())) return false;
  folder_ = std::move(folder);
  // Apart from the archive, or zip could write through a link of the archive's name into the user's file.
  links_folder_ = folder_ + "/links";
  return mkdir(links_folder_.c_str(), 0700) == 0;
}

bool OstranelSendtoArchive::create(const KestroVfsInfoList& files) {
  glue::Error error;
  if (!make_folders()) {
    glue::set_errno_error(error.out(), errno);
    ostranel_sendto_email_error(error.get(), _("Failed to create temporary directory"));
    return false;
  }

  file_name_ = folder_ + '/' + ostranel_sendto_email_archive_name(files);
  std::vector<std::string> command{"zip", "-q", "-r", file_name_};
  for (const auto& file : files) {
    if (!link_into(links_folder_, *file)) return false;
    // Without the "./", a file named "-m" would have zip delete the originals.
    command.push_back(std::string("./") + kestro_vfs_path_get_name(file->path.get()));
  }
  if (run_zip(links_folder_, command, error.out())) return true;

  const int count = static_cast<int>(files.size());
  if (error)
    ostranel_sendto_email_error(
        error.get(), ngettext("Failed to compress %d file", "Failed to compress %d files", count), count);
  return false;
}
