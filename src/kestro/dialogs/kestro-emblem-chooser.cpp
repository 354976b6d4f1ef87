/*
 * Keeps one check button per emblem of the icon theme in a wrap table and copies state both ways
 * between them and the file. Realizing the widget builds the grid, since the theme is that of its
 * screen; a theme change builds it anew, and unrealizing empties it. `synchronise` goes from the
 * file to the checks, `store` from the checks to the file, and the `synchronising` flag keeps the
 * first from setting off the second.
 */
#include "kestro/dialogs/kestro-emblem-chooser.h"

#include <algorithm>

#include "glue/glue.h"
#include "kestro/dialogs/kestro-shown-file.h"
#include "qel/image/qel-gdk-pixbuf.h"
#include "qel/qel-icon-names.h"
#include "qel/qel-layout.h"
#include "qel/qel-wrap-table.h"

struct KestroEmblemChooser {
  GtkScrolledWindow parent;
  struct State {
    KestroShownFile file;
    glue::Connection theme_changed;  // while realized
    // Holds the box of each check, so that all take the width and height of the largest.
    glue::Ref<GtkSizeGroup> size_group = glue::adopt(gtk_size_group_new(GTK_SIZE_GROUP_BOTH));
    glue::Ref<GtkWidget> table;
    bool synchronising = false;
  } state;
};
GLUE_DEFINE_TYPE(KestroEmblemChooser, kestro_emblem_chooser, GTK_TYPE_SCROLLED_WINDOW)

namespace {

constexpr const char* kEmblemKey = "kestro-emblem";
constexpr int kEmblemSize = 48;

// The table's children are the one list of checks there is. The result is a separate vector, so
// `clear_grid` may destroy the checks while it walks through it.
std::vector<GtkToggleButton*> checks(KestroEmblemChooser* self) {
  return glue::take_list<GtkToggleButton>(gtk_container_get_children(GTK_CONTAINER(self->state.table.get())));
}

// Works only for a check from `add_check`, which attaches the name; the data is not tested for
// null.
const std::string& emblem_of(GtkToggleButton* check) {
  return *glue::get_data<std::string>(check, kEmblemKey);
}

// Setting a check emits "toggled". Without the flag, the first one to change would make `store`
// write a half-updated set of checks over the file's emblems.
void synchronise(KestroEmblemChooser* self) {
  auto& s = self->state;
  const auto carried = kestro_file_get_emblem_names(s.file.get());
  s.synchronising = true;
  for (GtkToggleButton* check : checks(self))
    gtk_toggle_button_set_active(check, std::ranges::count(carried, emblem_of(check)) > 0);
  s.synchronising = false;
}

void store(KestroEmblemChooser* self) {
  const auto& s = self->state;
  if (!s.file || s.synchronising) return;

  // An emblem that was chosen under another theme has no check here, and must not get lost.
  auto without_check = kestro_file_get_emblem_names(s.file.get());
  // Suppose the file carries a and x, there are checks for a and b, and b was just activated: a
  // and b are collected from the checks, x is left over, and the file gets a, b, x.
  std::vector<std::string> names;
  for (GtkToggleButton* check : checks(self)) {
    // Done for inactive checks too; otherwise an emblem just switched off would return with the
    // leftovers below.
    std::erase(without_check, emblem_of(check));
    if (gtk_toggle_button_get_active(check)) names.push_back(emblem_of(check));
  }
  names.insert(names.end(), without_check.begin(), without_check.end());
  kestro_file_set_emblem_names(s.file.get(), names);
}

std::vector<std::string> list_emblems(GtkIconTheme* theme) {
  auto names = qel_icon_theme_list_names(theme, "Emblems");
  std::erase_if(names, kestro_file_emblem_is_automatic);
  std::ranges::sort(
      names, [](const auto& a, const auto& b) { return g_ascii_strcasecmp(a.c_str(), b.c_str()) < 0; });
  return names;
}

void add_check(KestroEmblemChooser* self, GtkIconTheme* theme, const std::string& name) {
  const auto info = glue::own(gtk_icon_theme_lookup_icon(theme, name.c_str(), kEmblemSize, {}));
  const auto icon = glue::adopt(info ? gtk_icon_info_load_icon(info.get(), nullptr) : nullptr);
  // Also covers a failed lookup, so `info` is not null from here on. An emblem without a check is
  // kept by `store`.
  if (!icon) return;

  constexpr std::string_view kPrefix = "emblem-";
  const char* caption = gtk_icon_info_get_display_name(info.get());
  // Without a display name, "emblem-photos" is captioned "photos".
  if (!caption) caption = name.c_str() + (name.starts_with(kPrefix) ? kPrefix.size() : 0);
  // A theme may deliver a larger image than the size asked for.
  const auto fitted = qel_gdk_pixbuf_scale_down(icon.get(), true, kEmblemSize, kEmblemSize);
  GtkWidget* box =
      qel_layout_vbox(2, {{gtk_image_new_from_pixbuf(fitted.get()), true}, gtk_label_new(caption)});
  gtk_size_group_add_widget(self->state.size_group.get(), box);

  auto* check =
      glue::create<GtkWidget>(GTK_TYPE_CHECK_BUTTON, "can-focus", FALSE, "child", box, "visible", TRUE);
  // The name must be attached before the check enters the table, where `emblem_of` relies on it.
  glue::set_data(check, kEmblemKey, name);
  glue::on(check, "toggled", [self] { store(self); });
  gtk_container_add(GTK_CONTAINER(self->state.table.get()), check);
}

void clear_grid(KestroEmblemChooser* self) {
  for (GtkToggleButton* check : checks(self)) gtk_widget_destroy(GTK_WIDGET(check));
}

void build_grid(KestroEmblemChooser* self, GtkIconTheme* theme) {
  clear_grid(self);
  for (const std::string& name : list_emblems(theme)) add_check(self, theme, name);
  // New checks start inactive, so the file's emblems have to be shown again after each build.
  if (self->state.file) synchronise(self);
}

void realize(GtkWidget* widget) {
  GTK_WIDGET_CLASS(kestro_emblem_chooser_parent_class)->realize(widget);
  auto* self = KESTRO_EMBLEM_CHOOSER(widget);
  GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget));
  self->state.theme_changed = glue::connect(theme, "changed", [self, theme] { build_grid(self, theme); });
  build_grid(self, theme);
}

void unrealize(GtkWidget* widget) {
  auto* self = KESTRO_EMBLEM_CHOOSER(widget);
  clear_grid(self);
  // From here a theme change no longer fills the grid; realizing again connects and builds afresh.
  self->state.theme_changed.reset();
  GTK_WIDGET_CLASS(kestro_emblem_chooser_parent_class)->unrealize(widget);
}

void set_file(KestroEmblemChooser* self, KestroFile* file) {
  // Before the widget is realized there are no checks to set; `build_grid` makes up for that.
  self->state.file.set(self, file, synchronise);
}

void destroy(GtkObject* object) {
  KESTRO_EMBLEM_CHOOSER(object)->state.file.reset();
  GTK_OBJECT_CLASS(kestro_emblem_chooser_parent_class)->destroy(object);
}

}  // namespace

static void kestro_emblem_chooser_class_init(KestroEmblemChooserClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  GTK_WIDGET_CLASS(klass)->realize = realize;
  GTK_WIDGET_CLASS(klass)->unrealize = unrealize;
  glue::install_properties<KestroEmblemChooser>(klass, {kestro_file_property(set_file)});

  // The scroll bars that the viewport needs exist only once the construct properties are set.
  G_OBJECT_CLASS(klass)->constructed = [](GObject* object) {
    G_OBJECT_CLASS(kestro_emblem_chooser_parent_class)->constructed(object);
    auto* viewport = glue::create<GtkWidget>(GTK_TYPE_VIEWPORT, "shadow-type", GTK_SHADOW_NONE, "visible",
                                             TRUE, "child", KESTRO_EMBLEM_CHOOSER(object)->state.table.get());
    gtk_container_add(GTK_CONTAINER(object), viewport);
  };
}

static void kestro_emblem_chooser_init(KestroEmblemChooser* self) {
  // With no horizontal scrolling the table has to wrap its checks to the width at hand.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(self), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  self->state.table = glue::sink(
      glue::create<GtkWidget>(QEL_TYPE_WRAP_TABLE, "border-width", 6, "homogeneous", TRUE, "visible", TRUE));
}

GtkWidget* kestro_emblem_chooser_new() {
  return glue::create<GtkWidget>(KESTRO_TYPE_EMBLEM_CHOOSER);
}
