/*
 * Runs C++ callables as GObject signal handlers. connect_slot checks a Slot against the signal and
 * wraps it in a closure, which passes each emission to Slot::invoke and deletes the Slot when
 * finalised. A Slot and its Connection point at each other, and whichever goes first clears the
 * other's pointer.
 */
#include "glue/connection.h"

namespace glue {
namespace detail {
namespace {

void marshal(GClosure* closure, GValue* result, guint, const GValue* values, gpointer, gpointer) {
  auto* slot = static_cast<Slot*>(closure->data);
  slot->invoke(values + slot->skipped, result);
}

// Only the presence of a result and number or non-number per parameter are compared. A handler
// with one parameter can fit a signal with three, but not the reverse.
bool fits(guint signal_id, std::initializer_list<bool> takes_numbers, bool returns) {
  GSignalQuery query;
  g_signal_query(signal_id, &query);
  if (takes_numbers.size() > query.n_params || returns != (query.return_type != G_TYPE_NONE)) return false;
  const GType* type = query.param_types;
  // The static-scope flag is a bit mixed into the type, so it is masked off before the test.
  for (const bool takes_number : takes_numbers)
    if (takes_number != is_number(*type++ & ~G_SIGNAL_TYPE_STATIC_SCOPE)) return false;
  return true;
}

}  // namespace

Slot::~Slot() {
  if (connection) connection->slot_ = nullptr;
}

GClosure* new_closure(Slot* slot) {
  GClosure* closure = g_closure_new_simple(sizeof(GClosure), slot);
  g_closure_set_marshal(closure, marshal);
  g_closure_add_finalize_notifier(closure, slot,
                                  [](gpointer data, GClosure*) { delete static_cast<Slot*>(data); });
  return closure;
}

Slot* connect_slot(Slot* slot, gpointer instance, const char* signal, bool after, gpointer owner,
                   std::initializer_list<bool> takes_numbers, bool returns) {
  guint id = 0;
  GQuark detail = 0;
  if (!G_IS_OBJECT(instance) || !g_signal_parse_name(signal, G_OBJECT_TYPE(instance), &id, &detail, TRUE) ||
      !fits(id, takes_numbers, returns)) {
    g_critical("The handler does not fit a signal \"%s\" of %s", signal,
               G_IS_OBJECT(instance) ? G_OBJECT_TYPE_NAME(instance) : "a non-object");
    // No closure owns the slot yet, so a refused one is deleted here.
    delete slot;
    return nullptr;
  }

  GClosure* closure = new_closure(slot);
  if (owner) g_object_watch_closure(G_OBJECT(owner), closure);
  slot->skipped = 1;
  slot->instance = instance;
  slot->handler = g_signal_connect_closure_by_id(instance, id, detail, closure, after);
  return slot;
}

}  // namespace detail

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    reset();
    attach(std::exchange(other.slot_, nullptr));
  }
  return *this;
}

// A slot outlives its handler only during an emission, and an emission keeps the instance alive.
Connection::operator bool() const {
  return slot_ && g_signal_handler_is_connected(slot_->instance, slot_->handler);
}

void Connection::reset() {
  const bool connected = static_cast<bool>(*this);
  detail::Slot* slot = std::exchange(slot_, nullptr);
  // Unlinked before disconnecting, which may delete the slot. If the handler is still running, the
  // slot lives on and must not reach back to this Connection later.
  if (slot) slot->connection = nullptr;
  if (connected) g_signal_handler_disconnect(slot->instance, slot->handler);
}

void Connection::attach(detail::Slot* slot) {
  slot_ = slot;
  if (slot) slot->connection = this;
}

gulong Connection::begin_block() const {
  if (!*this) return 0;
  g_signal_handler_block(slot_->instance, slot_->handler);
  return slot_->handler;
}

// The handler may have gone or been replaced during the block, so only the one that was blocked is
// unblocked. The 0 from an empty Connection matches none.
void Connection::end_block(gulong handler) const {
  if (*this && slot_->handler == handler) g_signal_handler_unblock(slot_->instance, handler);
}

}  // namespace glue
