// A numeric entry field driven by arbitrary text, selection, typed character, step, limits, units
// and separators: whatever it is given, the value it stores stays finite.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "controls/entry/numeric/NumericRules.h"

namespace {

using namespace controls::numeric_rules;

// Cuts typed values off the front of the input. The order of the take calls is therefore the
// layout of the input, and moving one changes what every stored input means. The bytes are not
// owned and must outlive the object.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <class T>
    T take() {
        T value{};
        // Short input is not an error: with three bytes left, a double gets those three and five
        // zero bytes, and every later take returns zero. That is why no minimum size is checked.
        const std::size_t n = std::min(sizeof(T), size_);
        std::memcpy(&value, data_, n);
        data_ += n;
        size_ -= n;
        return value;
    }

    QString rest() const {
        return QString::fromUtf8(reinterpret_cast<const char*>(data_), qsizetype(size_));
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

void requireFinite(double value) {
    if (!std::isfinite(value))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const auto flags = in.take<std::uint8_t>();
    Settings settings;
    // Taken bit for bit, so the precision may also be negative, infinite or not a number; the same
    // holds for the limits and the assigned value.
    settings.precision = in.take<double>();
    settings.disableLimit = flags & 1;
    settings.measureUnitEnable = flags & 2;
    const bool validation = flags & 4;
    const platform::FormatSettings format =
        flags & 8 ? platform::FormatSettings{u',', u'.'} : platform::FormatSettings{u'.', u','};
    // Limits go through the setters' checks, upper first as a form stores them.
    const auto maxValue = in.take<double>();
    const auto minValue = in.take<double>();
    if (acceptsMaxValue(maxValue, settings))
        settings.maxValue = maxValue;
    // The lower limit is judged against settings that may already hold the new upper one. A
    // refused limit leaves the earlier value in place.
    if (acceptsMinValue(minValue, settings))
        settings.minValue = minValue;
    settings.measureUnitSystem = TEnumMeasureUnit(in.take<std::uint8_t>() % (muCount + 1));
    settings.measureUnitUser = TEnumMeasureUnit(in.take<std::uint8_t>() % (muCount + 1));
    const QChar typed(in.take<char16_t>());
    const auto start = in.take<std::uint8_t>();
    const auto length = in.take<std::uint8_t>();
    const auto assigned = in.take<double>();
    QString text = in.rest();

    double stored = 0;
    if (const auto value = settledValue(assigned, settings))
        stored = *value;
    requireFinite(stored);

    // Both remainders keep the selection inside the text, whose end is a valid start. With five
    // characters, start 8 becomes 2 and length 9 becomes 1; with an empty text both divisors are 1
    // and both results 0.
    const int selectionStart = int(start % (text.size() + 1));
    const int selectionLength = int(length % (text.size() - selectionStart + 1));
    const QChar passed = filterTypedCharacter(typed, Typing{text, selectionStart, selectionLength},
                                              settings, format);
    // A null character means the key was refused. Enter and Backspace may pass the filter but are
    // no text to insert; anything else replaces the selection, and all checks below work on the
    // edited text.
    if (!passed.isNull() && passed != QChar(kEnter) && passed != QChar(kBackspace))
        text.replace(selectionStart, selectionLength, passed);

    requireFinite(textValue(text, stored, settings, format));
    requireFinite(entryValue(text, settings, format));
    const Outcome entered = enter(text, stored, settings, format);
    requireFinite(entered.stored);
    const Outcome left = exit(text, stored, validation, settings, format);
    requireFinite(left.stored);
    // Leaving the field right after Enter starts from the text and value that Enter produced,
    // while the exit above starts from the edited text directly.
    requireFinite(exit(entered.text, entered.stored, validation, settings, format).stored);

    // The labelled entry's conventions on the same input.
    labeled::Limits limits{settings.precision, 0, 0};
    if (labeled::acceptsMaxValue(maxValue, limits))
        limits.maxValue = maxValue;
    if (labeled::acceptsMinValue(minValue, limits))
        limits.minValue = minValue;
    // A refused assignment counts as a stored 0, which then serves as the fallback for the reads
    // below.
    const double labeledStored = labeled::settledValue(assigned, limits).value_or(0);
    requireFinite(labeledStored);
    labeled::filterTypedCharacter(typed, Typing{text, selectionStart, selectionLength}, limits,
                                  format);
    const double read = labeled::textValue(text, labeledStored, limits, format);
    requireFinite(read);
    requireFinite(labeled::settledValue(read, limits).value_or(labeledStored));
    // One integer may lead to several rewrites, and each of them has to give a finite value, not
    // just the last.
    for (const int n : labeled::intRewrites(labeled::textInt(text, labeledStored), limits))
        requireFinite(labeled::intOutcome(n, limits, format).stored);

    // The vetted entry's conventions: limits are assigned and pulled, never refused.
    Settings vetting{settings.precision, 0, 0, settings.disableLimit};
    vetted::assignMaxValue(maxValue, vetting);
    vetted::assignMinValue(minValue, vetting);
    const double vettedStored = vetted::settledValue(assigned, vetting).value_or(0);
    requireFinite(vettedStored);
    if (const auto acquired = vetted::acquiredValue(text, vetting, format))
        requireFinite(*acquired);
    vetted::rangeHint(vetting, format);
    // The results of the hint and the rounding are dropped: the calls only have to return, and the
    // rounding gets a value already checked to be finite.
    vetted::roundedInt(vettedStored);
    return 0;
}
