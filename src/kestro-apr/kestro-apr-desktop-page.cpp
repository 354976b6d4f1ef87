/*
 * Builds a property page from two tables of keys and keeps it in step with one desktop entry. On
 * init, each table row gets a widget and a field that ties it to its key. From then on
 * file_changed reads the entry again and passes it to show_text and show_option, while the user's
 * changes go through save_text or the toggle handler to save_edit, which writes one key at a time.
 * Signals are blocked wherever the code itself sets a widget, so that only the user's actions
 * count as edits.
 */
#include "kestro-apr/kestro-apr-desktop-page.h"

#include <array>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "libmivo4util/mivo-utils.h"
#include "qel/qel-error-box.h"
#include "qel/qel-layout.h"

namespace {

constexpr const char* kGroup = G_KEY_FILE_DESKTOP_GROUP;
constexpr const char* kApplication = "Application";
constexpr const char* kLink = "Link";
// The text keys fill rows 0 to 3. Row 4 stays empty and carries the gap above the options.
constexpr guint kFirstOptionRow = 5;

struct Key {
  const char* name;
  // It also picks how the value is read and written: a key tied to a type as a plain string, the
  // others as translated text.
  const char* only_for_type;  // null for a translated text that every type has
  const char* label;
  const char* tooltip;
};

// The position in this array is also the row in the table. N_ only marks the texts for
// translation; they are looked up with _ when the widgets are built.
constexpr std::array kTextKeys{
    Key{"GenericName", nullptr, N_("Description:"),
        N_("The generic name of the entry, for example \"Web Browser\" in case of Firefox.")},
    Key{"Exec", kApplication, N_("Command:"), N_("The program to execute, possibly with arguments.")},
    Key{"URL", kLink, N_("URL:"), N_("The URL to access.")},
    Key{"Comment", nullptr, N_("Comment:"),
        N_("Tooltip for the entry, for example \"View sites on the Internet\" in case of Firefox. Should not "
           "be "
           "redundant with the name or the description.")},
};

constexpr std::array kOptionKeys{
    Key{"StartupNotify", kApplication, N_("Use _startup notification"),
        N_("Select this option to enable startup notification when the command is run from the file manager "
           "or "
           "the menu. Not every application supports startup notification.")},
    Key{"Terminal", kApplication, N_("Run in _terminal"),
        N_("Select this option to run the command in a terminal window.")},
};

// The signal handlers keep a reference to their field, so a field must stay at its address for as
// long as the page lives. The fixed array in the page's state sees to that.
struct TextField {
  const Key* key = nullptr;
  GtkWidget* entry = nullptr;
  glue::Connection changed;
  std::string known;    // as last loaded or saved; a reload leaves the entry alone while the file agrees
  bool edited = false;  // by the user, since the entry last showed the file
  // Lets Enter try the same text again, although it already equals the known one.
  bool save_failed = false;
};

// Needs no copy of the value, because a toggle is saved at once and put back if that fails.
struct OptionField {
  const Key* key = nullptr;
  GtkWidget* button = nullptr;
  glue::Connection toggled;
};

}  // namespace

struct KestroAprDesktopPage {
  KestroAprAbstractPage parent;
  struct State {
    std::array<TextField, kTextKeys.size()> texts;
    std::array<OptionField, kOptionKeys.size()> options;
  } state;
};
struct KestroAprDesktopPageClass : KestroAprAbstractPageClass {};
GLUE_DEFINE_TYPE(KestroAprDesktopPage, kestro_apr_desktop_page, KESTRO_APR_TYPE_ABSTRACT_PAGE)

namespace {

bool starts_something(const Key& key) {
  return key.name == std::string_view("Exec") || key.name == std::string_view("URL");
}

// Every edit that the user makes on this page is written here, and nothing else is.
bool save_edit(KestroAprDesktopPage* self, const Key& key, const char* value) {
  const std::string file_name = kestro_apr_abstract_page_get_local_name(&self->parent);
  glue::Error error;
  // Only the texts that every type has are translated; a stray "Exec[de]" is not the command.
  const bool translated = !key.only_for_type;
  // With no local file there is nothing to write. True keeps the callers from undoing the change
  // or marking it as failed.
  if (file_name.empty()) return true;
  if (_kestro_vfs_desktop_file_set_value(file_name, key.name, value, error.out(), translated)) {
    // What the user wrote here is theirs to run, so the launcher becomes trusted. One that belongs to
    // somebody else stays as it is, and asks before it runs.
    if (starts_something(key)) (void)kestro_vfs_mark_executable(file_name, nullptr);
    return true;
  }

  // Not in a loop of its own: the focus may be leaving because the dialog is being destroyed.
  GtkWidget* box = qel_error_box_new(
      GTK_WIDGET(self), glue::format(_("Failed to save \"%s\"."), file_name.c_str()), error.get());
  // Nobody waits for an answer, so the box removes itself on whatever response comes.
  glue::on(box, "response", [box] { gtk_widget_destroy(box); });
  gtk_widget_show(box);
  return false;
}

// Passing through an entry writes nothing: only a text that the user changed is saved.
void save_text(KestroAprDesktopPage* self, TextField& field, bool even_if_unchanged) {
  // Suppose the user types "vi" and the write fails: known is now "vi", and edited and save_failed
  // are set. When the focus then leaves, the text equals known and nothing happens, so the error
  // box does not come up a second time. Enter passes even_if_unchanged and does try again.
  const char* text = gtk_entry_get_text(GTK_ENTRY(field.entry));
  if (!field.edited || !gtk_editable_get_editable(GTK_EDITABLE(field.entry)) ||
      (field.known == text && !even_if_unchanged))
    return;
  // Set before the write, so that a reload which finds this very text in the file leaves the entry
  // and its cursor alone.
  field.known = text;
  field.save_failed = !save_edit(self, *field.key, text);
  // After a failure the entry still holds something that the file lacks, so it goes on counting as
  // edited.
  field.edited = field.save_failed;
}

void kestro_apr_desktop_page_activated(KestroAprDesktopPage* self, TextField& field) {
  save_text(self, field, field.save_failed);
}

// Returns false so that GTK's own handling of the lost focus still runs.
bool kestro_apr_desktop_page_focus_out_event(KestroAprDesktopPage* self, TextField& field) {
  save_text(self, field, false);
  return false;
}

// The button has already changed when this runs, so its current state is the value to save.
void kestro_apr_desktop_page_toggled(KestroAprDesktopPage* self, const OptionField& field) {
  auto* button = GTK_TOGGLE_BUTTON(field.button);
  const bool active = gtk_toggle_button_get_active(button);
  if (save_edit(self, *field.key, active ? "true" : "false")) return;
  // Without the block, putting the button back would emit "toggled" again and start another save.
  const auto blocked = field.toggled.block();
  gtk_toggle_button_set_active(button, !active);
}

// Null when the content cannot be read or parsed. Parsing with no flags drops the comments and the
// translations for other locales, so the result is good for display only and must not be written
// back as the file.
glue::Owned<GKeyFile> load_entry(const std::string& file_name) {
  const auto content = mivo_read_regular_file(file_name.c_str());
  auto entry = glue::own(g_key_file_new());
  if (content &&
      g_key_file_load_from_data(entry.get(), content->data(), content->size(), G_KEY_FILE_NONE, nullptr))
    return entry;
  return nullptr;
}

// Loads one value into its entry, but touches the text only if the file's value differs from the
// known one. If known is "vi" and the user has typed "vim", a reload that still reads "vi" keeps
// "vim"; one that reads "ed" replaces it and clears the edited mark.
void show_text(TextField& field, GKeyFile* entry, bool writable) {
  const Key& key = *field.key;
  const std::string text = glue::take_string(
      key.only_for_type ? g_key_file_get_string(entry, kGroup, key.name, nullptr)
                        : g_key_file_get_locale_string(entry, kGroup, key.name, nullptr, nullptr));
  if (std::exchange(field.known, text) != text) {
    const auto blocked = field.changed.block();
    gtk_entry_set_text(GTK_ENTRY(field.entry), text.c_str());
    field.edited = false;
  }
  // A value longer than an entry holds is shown cut, and so must never be saved back.
  const bool whole = text == gtk_entry_get_text(GTK_ENTRY(field.entry)) || field.edited;
  // An edited entry differs from the file because of the user's typing, not because it was cut, so
  // it stays editable. save_text checks this flag too, which is what keeps a cut value from being
  // written.
  gtk_editable_set_editable(GTK_EDITABLE(field.entry), writable && whole);
}

// The block lasts for the whole function, since setting the button emits "toggled" and would write
// to the file merely because it was shown. A missing or malformed value reads as false.
void show_option(const OptionField& field, GKeyFile* entry, bool writable) {
  const auto blocked = field.toggled.block();
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(field.button),
                               g_key_file_get_boolean(entry, kGroup, field.key->name, nullptr));
  gtk_widget_set_sensitive(field.button, writable);
}

// For other types, such as "Directory", the result points into the argument, which therefore has
// to outlive it.
const char* label_for_type(const std::string& type) {
  if (type == kApplication) return _("Launcher");
  return type == kLink ? _("Link") : type.c_str();
}

void file_changed(KestroAprAbstractPage* page, KestroxFileInfo*) {
  auto& s = KESTRO_APR_DESKTOP_PAGE(page)->state;
  const std::string file_name = kestro_apr_abstract_page_get_local_name(page);
  const auto entry = load_entry(file_name);
  const auto stated_type =
      glue::own(entry ? g_key_file_get_string(entry.get(), kGroup, "Type", nullptr) : nullptr);
  // An entry that states no type is treated as an application, so the command and the options are
  // shown for it.
  const std::string type = stated_type ? stated_type.get() : kApplication;
  kestrox_property_page_set_label(&page->parent, entry ? label_for_type(type) : _("Unknown"));

  // An empty name fails this check as well, which leaves the page read-only.
  const bool writable = access(file_name.c_str(), W_OK) == 0;
  // Without a readable entry no key applies, and every row is hidden.
  const auto applies = [&](const Key* key) {
    return entry && (!key->only_for_type || type == key->only_for_type);
  };
  // A field that does not apply is hidden but not cleared; its text and known value wait until the
  // key applies again.
  for (TextField& field : s.texts) {
    if (applies(field.key)) show_text(field, entry.get(), writable);
    gtk_widget_set_visible(field.entry, applies(field.key));
  }
  for (const OptionField& field : s.options) {
    if (applies(field.key)) show_option(field, entry.get(), writable);
    gtk_widget_set_visible(field.button, applies(field.key));
  }
}

void add_text_rows(KestroAprDesktopPage* self, GtkWidget* table) {
  for (guint row = 0; row < kTextKeys.size(); ++row) {
    TextField& field = self->state.texts[row];
    field.key = &kTextKeys[row];
    field.entry = qel_layout_with_tooltip(gtk_entry_new(), _(field.key->tooltip));
    // This connection is kept because show_text has to block it. The two below are never blocked.
    field.changed = glue::connect(field.entry, "changed", [&field] { field.edited = true; });
    glue::on(field.entry, "activate", [self, &field] { kestro_apr_desktop_page_activated(self, field); });
    glue::on(field.entry, "focus-out-event",
             [self, &field] { return kestro_apr_desktop_page_focus_out_event(self, field); });
    kestro_apr_abstract_page_add_row(table, row, _(field.key->label), field.entry);
  }
}

// The first row carries the caption "Options:". Later rows get an empty one, and their buttons are
// tied to that first label instead.
void add_option_rows(KestroAprDesktopPage* self, GtkWidget* table) {
  GtkWidget* caption = nullptr;
  for (guint i = 0; i < kOptionKeys.size(); ++i) {
    OptionField& field = self->state.options[i];
    field.key = &kOptionKeys[i];
    field.button = qel_layout_with_tooltip(gtk_check_button_new_with_mnemonic(_(field.key->label)),
                                           _(field.key->tooltip));
    field.toggled = glue::connect(field.button, "toggled",
                                  [self, &field] { kestro_apr_desktop_page_toggled(self, field); });
    GtkWidget* label = kestro_apr_abstract_page_add_row(table, kFirstOptionRow + i,
                                                        caption ? "" : _("Options:"), field.button);
    if (caption)
      qel_layout_set_label_for(caption, field.button);
    else
      caption = label;
  }
  // Sets the space between the empty row 4 and the first option.
  gtk_table_set_row_spacing(GTK_TABLE(table), kFirstOptionRow - 1, 24);
}

}  // namespace

static void kestro_apr_desktop_page_class_init(KestroAprDesktopPageClass* klass) {
  klass->file_changed = file_changed;
}

// Runs before any property is set on the new page, so the widgets already exist when setting
// "file" leads to file_changed.
static void kestro_apr_desktop_page_init(KestroAprDesktopPage* self) {
  GtkWidget* table = kestro_apr_abstract_page_add_table(&self->parent);
  add_text_rows(self, table);
  add_option_rows(self, table);
}
