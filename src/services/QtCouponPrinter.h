#pragma once
#include "services/Printing.h"

namespace kv {

// Sends the lines as one raw job, in the Windows-1252 code page with CR LF,
// to the default printer of the print system.
class RawCouponPrinter final : public CouponPrinter {
public:
    bool print(const QStringList& lines, const CouponFont& font, QString* error) override;
};

}  // namespace kv
