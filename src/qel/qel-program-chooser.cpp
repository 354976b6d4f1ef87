#include "qel/qel-program-chooser.h"

#include "glue/glue.h"
#include "qel/qel-dialog-run.h"

namespace {

struct Filter {
  const char* name;
  const char* mime_types;  // both separated by spaces
  const char* patterns;
  bool selected = false;
};

constexpr Filter kFilters[] = {
    {N_("All Files"), "", "*"},
    {N_("Executable Files"),
     "application/x-csh application/x-executable application/x-perl application/x-python application/x-ruby "
     "application/x-shellscript",
     "*.pl *.py *.rb *.sh", true},
    {N_("Perl Scripts"), "application/x-perl", "*.pl"},
    {N_("Python Scripts"), "application/x-python", "*.py"},
    {N_("Ruby Scripts"), "application/x-ruby", "*.rb"},
    {N_("Shell Scripts"), "application/x-csh application/x-shellscript", "*.sh"},
};

void add_filter(GtkFileChooser* chooser, const Filter& row) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, _(row.name));
  for (const auto& type : glue::split(row.mime_types, " "))
    gtk_file_filter_add_mime_type(filter, type.c_str());
  for (const auto& pattern : glue::split(row.patterns, " "))
    gtk_file_filter_add_pattern(filter, pattern.c_str());
  gtk_file_chooser_add_filter(chooser, filter);
  if (row.selected) gtk_file_chooser_set_filter(chooser, filter);
}

}  // namespace

std::optional<std::string> qel_program_chooser_run(GtkWidget* parent, std::string program) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      _("Select an Application"), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_CANCEL,
      GTK_RESPONSE_CANCEL, GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  for (const Filter& filter : kFilters) add_filter(chooser, filter);

  if (!program.empty() && !program.starts_with('/'))
    program = glue::take_string(g_find_program_in_path(program.c_str()));
  if (program.starts_with('/'))
    gtk_file_chooser_set_filename(chooser, program.c_str());
  else
    gtk_file_chooser_set_current_folder(chooser, "/usr/bin");

  // A file chooser forgets its selection when it is hidden.
  std::string chosen;
  glue::on(dialog, "response",
           [&chosen, chooser] { chosen = glue::take_string(gtk_file_chooser_get_filename(chooser)); });
  const QelDialogRun run(dialog, parent);
  if (run.response() != GTK_RESPONSE_ACCEPT || chosen.empty()) return std::nullopt;
  return chosen;
}
