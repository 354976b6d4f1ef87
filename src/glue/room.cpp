#include "glue/room.h"

#include <malloc.h>

#include "glue/source.h"

namespace glue {

void hand_back_memory_soon() {
  static auto& hand_back = *new Source;  // never destroyed: memory may be freed during static destruction
  if (!hand_back) hand_back = idle(G_PRIORITY_LOW, [] { malloc_trim(0); });
}

}  // namespace glue
