// The KeyQueue: the co-processor's outgoing bytes and messages, in order.
#include "coprocessor/coprocessor.h"

namespace vantor {

void key_queue_push(Machine& m, int32_t entry) {
  Coprocessor& c = m.coprocessor;
  // A full queue drops the entry without notice.
  if (c.key_queue_length < 0 || c.key_queue_length >= KEY_QUEUE_CAPACITY) return;
  c.key_queue_entries[c.key_queue_length] = entry;
  ++c.key_queue_length;
}

int32_t key_queue_pop(Machine& m) {
  Coprocessor& c = m.coprocessor;
  // A length restored from a snapshot never reaches past the entries.
  if (c.key_queue_length > KEY_QUEUE_CAPACITY) c.key_queue_length = KEY_QUEUE_CAPACITY;
  int32_t entry = c.key_queue_entries[0];
  for (int32_t i = 1; i < c.key_queue_length; ++i) {
    c.key_queue_entries[i - 1] = c.key_queue_entries[i];
  }
  --c.key_queue_length;
  return entry;
}

}  // namespace vantor
