#pragma once
#include "services/Printing.h"

namespace kv {

// Sends the lines as one raw job, in the Windows-1252 code page with CR LF,
// to the default printer of the print system. An lp that has not ended
// within the time-out, or when the switch is set, is stopped and the coupon
// reported as not printed.
class RawCouponPrinter final : public CouponPrinter {
public:
    bool print(const QStringList& lines, const CouponFont& font, QString* error = nullptr,
               const StopSwitch* stop = nullptr) override;
    // Tests shorten it.
    void setTimeout(int ms) { timeoutMs_ = ms; }

private:
    int timeoutMs_ = 15000;
};

}  // namespace kv
