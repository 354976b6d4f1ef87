#include "kestro-uca/kestro-uca-provider.h"

#include "glue/glue.h"
#include "kestro-uca/kestro-uca-chooser.h"
#include "kestro-uca/kestro-uca-command.h"
#include "kestro-uca/kestro-uca-editor.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "qel/qel-error-box.h"
#include "qel/qel-string.h"

struct KestroUcaProvider {
  GObject parent;
  struct State {
    glue::Ref<KestroUcaModel> model = kestro_uca_model_get_default();
    int action_counter = 0;
    // Where the newest command runs. Its watch sees this weakly, so earlier commands are merely reaped.
    std::shared_ptr<const std::string> child_folder;
  } state;
};
static void menu_provider_init(KestroxMenuProviderIface* iface);
static void preferences_provider_init(KestroxPreferencesProviderIface* iface);
GLUE_DEFINE_TYPE(KestroUcaProvider, kestro_uca_provider, G_TYPE_OBJECT,
                 {KESTROX_TYPE_MENU_PROVIDER, menu_provider_init},
                 {KESTROX_TYPE_PREFERENCES_PROVIDER, preferences_provider_init})

namespace {

constexpr const char* kRowKey = "kestro-uca-row";
using Row = glue::Owned<GtkTreeRowReference>;

// What all actions of one menu have in common.
struct KestroUcaContext {
  glue::Weak<GtkWidget> window;
  KestroUcaFiles files;    // at least one
  bool in_folder = false;  // the one file is the folder to work in
};

// Empty for the program's own.
std::string working_folder(const KestroUcaContext& context) {
  const auto filename = kestro_uca_local_filename(context.files.front().get(), nullptr);
  if (!filename) return {};
  return context.in_folder ? *filename : glue::take_string(g_path_get_dirname(filename->c_str()));
}

void announce_change(const std::string& folder) {
  if (folder.empty()) return;
  if (const auto path = kestro_vfs_path_new(folder, nullptr))
    kestro_vfs_monitor_feed(KESTRO_VFS_MONITOR_EVENT_CHANGED, path.get());
}

bool spawn(KestroUcaProvider* self, const std::vector<std::string>& argv, std::string folder,
           GError** error) {
  GPid child = 0;
  if (!g_spawn_async(glue::or_null(folder), glue::Strv(argv).get(), nullptr,
                     G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_SEARCH_PATH, nullptr, nullptr, &child, error))
    return false;
  self->state.child_folder = std::make_shared<const std::string>(std::move(folder));
  const std::weak_ptr<const std::string> newest = self->state.child_folder;
  glue::watch_child(G_PRIORITY_LOW, child, [newest](int) {
    if (const auto changed = newest.lock()) announce_change(*changed);
  }).detach();
  return true;
}

void kestro_uca_provider_activated(KestroUcaProvider* self, GtkAction* action,
                                   const KestroUcaContext& context) {
  GtkTreeIter iter;
  if (!kestro_uca_model_find_row(glue::get_data<Row>(action, kRowKey)->get(), &iter)) return;
  glue::Error error;
  const auto argv = kestro_uca_model_parse_argv(self->state.model.get(), &iter, context.files, error.out());
  if (argv && spawn(self, *argv, working_folder(context), error.out())) return;
  qel_error_box_run(context.window.get(),
                    glue::format(_("Failed to launch action \"%s\"."),
                                 qel_str_elide_underscores(gtk_action_get_label(action)).c_str()),
                    error.get());
}

glue::Ref<GtkAction> make_action(KestroUcaProvider* self, GtkTreePath* path,
                                 const std::shared_ptr<const KestroUcaContext>& context) {
  GtkTreeModel* model = GTK_TREE_MODEL(self->state.model.get());
  GtkTreeIter iter;
  gtk_tree_model_get_iter(model, &iter, path);
  const KestroUcaModelItem& item = kestro_uca_model_get_item(self->state.model.get(), &iter);
  const auto stock_id = glue::get_cell<std::string>(model, &iter, KESTRO_UCA_MODEL_COLUMN_STOCK_ID);
  const std::string name = glue::format("KestroUca::action-%d", ++self->state.action_counter);

  GtkAction* action = gtk_action_new(name.c_str(), item.name.c_str(), glue::or_null(item.description),
                                     glue::or_null(stock_id));
  glue::set_data(action, kRowKey, Row(gtk_tree_row_reference_new(model, path)));
  glue::on(action, "activate", [provider = glue::retain(self), action, context] {
    kestro_uca_provider_activated(provider.get(), action, *context);
  });
  return glue::adopt(action);
}

GList* make_actions(KestroxMenuProvider* provider, KestroUcaContext request) {
  KestroUcaProvider* self = KESTRO_UCA_PROVIDER(provider);
  const auto context = std::make_shared<const KestroUcaContext>(std::move(request));
  kestro_uca_model_reload(self->state.model.get());  // another window may have changed the actions
  std::vector<glue::Ref<GtkAction>> actions;
  for (const auto& path : kestro_uca_model_match(self->state.model.get(), context->files))
    actions.push_back(make_action(self, path.get(), context));
  return glue::release_list(std::move(actions));
}

GList* get_file_actions(KestroxMenuProvider* provider, GtkWidget* window, GList* files) {
  KestroUcaFiles held;
  for (auto* file : glue::list_items<KestroxFileInfo>(files)) held.push_back(glue::retain(file));
  return make_actions(provider, {glue::Weak(window), std::move(held)});
}

GList* get_folder_actions(KestroxMenuProvider* provider, GtkWidget* window, KestroxFileInfo* folder) {
  return make_actions(provider, {glue::Weak(window), {glue::retain(folder)}, true});
}

GList* get_preferences_actions(KestroxPreferencesProvider*, GtkWidget* window) {
  GtkAction* action =
      gtk_action_new("KestroUca::manage-actions", _("Configure c_ustom actions..."),
                     _("Setup custom actions that will appear in the file managers context menus"), nullptr);
  glue::on(action, "activate", window, [window] {
    gtk_widget_show(glue::create<GtkWidget>(KESTRO_UCA_TYPE_CHOOSER, "transient-for", window));
  });
  return glue::release_list<GtkAction>({glue::adopt(action)});
}

void initialize(KestroxProviderPlugin*) {
  for (const GType type :
       {KESTRO_UCA_TYPE_CHOOSER, KESTRO_UCA_TYPE_EDITOR, KESTRO_UCA_TYPE_MODEL, KESTRO_UCA_TYPE_PROVIDER})
    g_type_ensure(type);
}

void list_types(const GType** types, gint* n_types) {
  static const GType provider = KESTRO_UCA_TYPE_PROVIDER;
  *types = &provider;
  *n_types = 1;
}

}  // namespace

const KestroxExtension kestro_uca_extension{initialize, [] {}, list_types};

static void menu_provider_init(KestroxMenuProviderIface* iface) {
  iface->get_file_actions = get_file_actions;
  iface->get_folder_actions = get_folder_actions;
}

static void preferences_provider_init(KestroxPreferencesProviderIface* iface) {
  iface->get_actions = get_preferences_actions;
}

static void kestro_uca_provider_class_init(KestroUcaProviderClass*) {}

static void kestro_uca_provider_init(KestroUcaProvider*) {}
