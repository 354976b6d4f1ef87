#include "ostranel-sendto-email/ostranel-sendto-email-archive.h"

#include <csignal>
#include <filesystem>

#include "glue/glue.h"
#include "ostranel-sendto-email/ostranel-sendto-email-plan.h"
#include "ostranel-sendto-email/ostranel-sendto-email.h"
#include "qel/qel-icon-names.h"
#include "qel/qel-layout.h"

namespace {

constexpr guint kPulseMilliseconds = 125;

// The files that one run of zip packs: bare names in the folder that it runs in.
struct Batch {
  std::string folder;
  std::vector<std::string> names;
};

// Where zip finds a selected file. A selected link is followed to what it leads to, since the user chose
// that; zip itself stores every link as a link, so nothing inside a folder leads it elsewhere.
bool locate(const KestroVfsInfo& file, std::filesystem::path& located, GError** error) {
  const auto name =
      _kestro_vfs_path_translate_dup_string(file.path.get(), KESTRO_VFS_PATH_SCHEME_FILE, error);
  if (!name) return false;
  located = *name;
  std::error_code dangling;
  if (file.flags & KESTRO_VFS_FILE_FLAGS_SYMLINK)
    if (auto target = std::filesystem::canonical(located, dangling); !dangling && target.has_relative_path())
      located = std::move(target);
  return true;
}

// Files side by side share one run, so that the usual selection is packed by a single zip.
bool batch(const KestroVfsInfoList& files, std::vector<Batch>& batches, GError** error) {
  for (const auto& file : files) {
    std::filesystem::path located;
    if (!locate(*file, located, error)) return false;
    std::string folder = located.parent_path();
    if (batches.empty() || batches.back().folder != folder) batches.push_back({std::move(folder), {}});
    // Without the "./", a file named "-m" would have zip delete the originals.
    batches.back().names.push_back("./" + located.filename().string());
  }
  return true;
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

// One dialog for all the runs of zip, pulsing while it lives.
class Progress {
 public:
  Progress()
      : progress_bar_(gtk_progress_bar_new()),
        dialog_(new_progress_dialog(progress_bar_)),
        pulse_(glue::timeout(G_PRIORITY_DEFAULT, kPulseMilliseconds, [this] {
          gtk_progress_bar_pulse(GTK_PROGRESS_BAR(progress_bar_));
          return true;
        })) {}
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { gtk_widget_destroy(dialog_); }

  // The child's wait status, or nothing when the user cancelled. Either way the child is gone.
  std::optional<int> wait(GPid child) {
    constexpr const char* kStatusKey = "tse-child-status";
    const auto watch = glue::watch_child(G_PRIORITY_DEFAULT, child, [this](int status) {
      glue::set_data(dialog_, kStatusKey, status);
      gtk_dialog_response(GTK_DIALOG(dialog_), GTK_RESPONSE_YES);
    });
    if (gtk_dialog_run(GTK_DIALOG(dialog_)) == GTK_RESPONSE_YES)
      return *glue::get_data<int>(dialog_, kStatusKey);

    // While it lives it could write into the folder that we are about to remove.
    if (watch) kill(child, SIGQUIT);
    while (watch) g_main_context_iteration(nullptr, TRUE);
    return std::nullopt;
  }

 private:
  GtkWidget* progress_bar_;
  GtkWidget* dialog_;
  glue::Source pulse_;
};

// A cancellation fails without an error.
bool run_zip(const std::string& archive, const std::vector<Batch>& batches, GError** error) {
  // A shell has the programs that it starts in the background ignore this signal.
  const auto heed_quit = [](gpointer) { signal(SIGQUIT, SIG_DFL); };
  Progress progress;
  for (const Batch& batch : batches) {
    // Each run adds to the archive; "-y" keeps the links met inside a folder from leading zip anywhere.
    std::vector<std::string> command{"zip", "-q", "-r", "-y", archive};
    command.insert(command.end(), batch.names.begin(), batch.names.end());
    GPid child = 0;
    if (!g_spawn_async(batch.folder.c_str(), glue::Strv(command).get(), nullptr,
                       G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD, heed_quit, nullptr, &child, error))
      return false;
    const std::optional<int> status = progress.wait(child);
    if (!status) return false;
    if (*status != 0) {
      g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_FAILED, _("ZIP command terminated with error %d"),
                  *status);
      return false;
    }
  }
  return true;
}

}  // namespace

OstranelSendtoArchive::~OstranelSendtoArchive() {
  std::error_code ignored;
  if (!folder_.empty() && !kept_) std::filesystem::remove_all(folder_, ignored);
}

bool OstranelSendtoArchive::create(const KestroVfsInfoList& files) {
  glue::Error error;
  std::string folder = "/tmp/ostranel-sendto-email.XXXXXX";
  if (!mkdtemp(folder.data())) {
    glue::set_errno_error(error.out(), errno);
    ostranel_sendto_email_error(error.get(), _("Failed to create temporary directory"));
    return false;
  }
  folder_ = std::move(folder);

  // Zip runs in the user's folders, and so never where a link of the archive's name could lie.
  file_name_ = folder_ + '/' + ostranel_sendto_email_archive_name(files);
  std::vector<Batch> batches;
  if (batch(files, batches, error.out()) && run_zip(file_name_, batches, error.out())) return true;

  const int count = static_cast<int>(files.size());
  if (error)
    ostranel_sendto_email_error(
        error.get(), ngettext("Failed to compress %d file", "Failed to compress %d files", count), count);
  return false;
}
