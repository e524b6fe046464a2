#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace kv {

// The closed set of words a file stores for an enum's values. A word outside
// the set (or none) reads as the enum's Other value with the word kept beside
// it, so that a record read and saved again writes it back unchanged.
template <typename Enum>
class EnumWords {
public:
    EnumWords(QList<std::pair<Enum, QString>> words, Enum other) : words_(std::move(words)), other_(other) {}

    // The stored word for value; otherWord when value is the Other one.
    QString wordOf(Enum value, const QString& otherWord) const
    {
        for (const auto& [v, word] : words_)
            if (v == value) return word;
        return otherWord;
    }

    void read(const QString& word, Enum& value, QString& otherWord) const
    {
        otherWord.clear();
        for (const auto& [v, known] : words_)
            if (known == word) {
                value = v;
                return;
            }
        value = other_;
        otherWord = word;
    }

    // The words in the order of the set.
    QStringList words() const
    {
        QStringList out;
        for (const auto& [v, word] : words_) out << word;
        return out;
    }

private:
    QList<std::pair<Enum, QString>> words_;
    Enum other_;
};

}  // namespace kv
