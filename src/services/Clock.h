#pragma once
#include <QDate>
#include <QDateTime>

namespace kv {

// Today's date and the time of day for the whole program; tests fix them.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    explicit FixedClock(QDate day) : at_(day, QTime(9, 0)) {}
    QDateTime now() const override { return at_; }
    void set(QDateTime at) { at_ = std::move(at); }
    void set(QDate day) { at_ = QDateTime(day, at_.time()); }

private:
    QDateTime at_;
};

}  // namespace kv
