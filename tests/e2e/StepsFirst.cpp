// The first half of the month: set-up, enrolment, fees and a payment, the
// blocking at start-up and the check-in, the late payment.
#include "GymMonth.h"

#include <gtest/gtest.h>

namespace kv::e2e {

void step01SetUp(GymMonth& g)
{
    ASSERT_TRUE(g.startProgram());
}
void step02Enrol(GymMonth&) {}
void step03FeesAndPayment(GymMonth&) {}
void step04BlockingAndCheckIn(GymMonth&) {}
void step05LatePayment(GymMonth&) {}

}  // namespace kv::e2e
