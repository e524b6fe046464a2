// The second half of the month: sales, bills and the till, training, the
// agenda and its notices, the backup.
#include "GymMonth.h"

#include <gtest/gtest.h>

namespace kv::e2e {

void step06Sales(GymMonth&) {}
void step07BillsAndTill(GymMonth&) {}
void step08Training(GymMonth&) {}
void step09AgendaAndNotices(GymMonth&) {}
void step10Backup(GymMonth&) {}

}  // namespace kv::e2e
