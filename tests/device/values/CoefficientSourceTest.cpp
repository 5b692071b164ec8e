/*
 * Checks numbers that take a conversion coefficient from another number. A value registers as a
 * client of its source, fetches the source's converted value when it needs its coefficients,
 * optionally sends it through a transformation, and passes the source's change notices on to its
 * own clients. The tests cover the arithmetic, the fallback to the value's own coefficients, the
 * life of the registration and the refusal of cycles. The last test turns to the client list that
 * carries these notices.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "device/values/TZulNumber.h"
#include "device/values/conversion/Transformations.h"
#include "tests/device/EventRecorder.h"
#include "tests/device/StubValue.h"

namespace {

using Log = std::vector<std::string>;

// A number without connection whose cache holds `raw` as current.
std::unique_ptr<TZulNumber> numberHolding(const char* name, int raw) {
    auto n = std::make_unique<TZulNumber>(nullptr, 0x40);
    n->setObjectName(QString::fromLatin1(name));
    n->loaded();
    n->InitData(raw);
    return n;
}

// Tells its clients that it changed, as a poll delivering a new raw value does.
void announceChange(TZulNumber& source, std::uint8_t raw) {
    const std::uint8_t buffer[] = {raw};
    source.UpdateData(buffer);
}

// The engine speed: raw r shows as 1000000 × resolution / (6·r), the resolution coming from
// another parameter through a linear transformation.
TEST(CoefficientSource, FeedsTheConversionThroughItsTransformation) {
    auto resolution = numberHolding("resolution", 28);
    auto speed = numberHolding("speed", 0);
    TLinearTransformation scale;
    // Coefficients a, b, c, d mean (a·x + b) / (c·x + d), so this multiplies by 1000000 and 28
    // becomes 28000000.
    scale.setCoeffs(1000000, 0, 0, 1);
    speed->SetDataLength(2);
    speed->SetTransformation(ttFormula);
    // The stored b of 0 is replaced by the source's result, which leaves 28000000 / (6·r). Raw
    // 1556 gives 2999.14, snapped to 2999 by the precision of 1; raw 0 makes the denominator zero.
    speed->setCoeffs(0, 0, 6, 0);
    speed->SetPrecision(1);
    speed->SetExtCoeffB(resolution.get());
    speed->SetTransformationB(&scale);

    EXPECT_EQ(speed->ConvertToUser(1556), 2999);
    EXPECT_EQ(speed->ConvertToUser(0), TZulSerialData::kNoConversion);
    double a, b, c, d;
    speed->GetCoefficients(a, b, c, d);
    // GetCoefficients reports the coefficient in effect, not the stored 0.
    EXPECT_EQ(b, 28000000);
}

// The value's own coefficients 1 to 4 show which ones were replaced. If a transformation fails,
// the source's value is used untransformed: B and C become 28, while the working one doubles D to
// 56.
TEST(CoefficientSource, OnlyASuccessfulTransformationOfASourceReplacesTheValue) {
    auto source = numberHolding("source", 28);
    TZulNumber value;
    value.setCoeffs(1, 2, 3, 4);
    TLinearTransformation doubling;
    doubling.setCoeffs(2, 0, 0, 1);
    TLinearTransformation broken;
    // Both c and d are zero, so this transformation divides by zero for any input.
    broken.setCoeffs(1, 0, 0, 0);
    TCustomTransformation withoutHandler;

    // Without a source a transformation has no effect.
    value.SetTransformationA(&doubling);
    value.SetExtCoeffB(source.get());
    value.SetTransformationB(&broken);
    value.SetExtCoeffC(source.get());
    value.SetTransformationC(&withoutHandler);
    value.SetExtCoeffD(source.get());
    value.SetTransformationD(&doubling);
    double a, b, c, d;
    value.GetCoefficients(a, b, c, d);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 28);
    EXPECT_EQ(c, 28);
    EXPECT_EQ(d, 56);

    // A destroyed source must unlink itself. The value then falls back to its own b of 2 and
    // doesn't keep the last 28.
    source.reset();
    value.GetCoefficients(a, b, c, d);
    EXPECT_EQ(value.ExtCoeffB(), nullptr);
    EXPECT_EQ(b, 2);
}

// The notice reaches the value's client under the source's name, so a listener can tell where the
// change began.
TEST(CoefficientSource, ClientsOfTheValueHearTheSourceChangeNamedAfterTheSource) {
    auto source = numberHolding("source", 28);
    auto value = numberHolding("value", 0);
    value->SetExtCoeffB(source.get());
    EventRecorder recorder;
    recorder.watch(*value);
    recorder.name(*source);

    announceChange(*source, 30);
    EXPECT_EQ(recorder.log, Log{"WM_DATACHANGED source"});

    recorder.log.clear();
    {
        // Silence at either end stops the notice. The two scopes don't overlap, so each is tested
        // alone.
        TZulSerialData::SilentScope silent(*value);
        announceChange(*source, 31);
    }
    {
        TZulSerialData::SilentScope silent(*source);
        announceChange(*source, 32);
    }
    EXPECT_TRUE(recorder.log.empty());
}

// The value is one client for both coefficients, so clearing A mustn't cut the notices that B
// still needs.
TEST(CoefficientSource, ASourceFeedingTwoCoefficientsStaysUntilBothLetGo) {
    auto source = numberHolding("source", 28);
    TZulNumber value;
    value.SetExtCoeffA(source.get());
    value.SetExtCoeffB(source.get());
    value.SetExtCoeffA(nullptr);
    EXPECT_TRUE(source->HasClient(&value));
    value.SetExtCoeffB(nullptr);
    EXPECT_FALSE(source->HasClient(&value));
}

// A refused source leaves the coefficient without one, and a value offered to itself must not end
// up in its own client list either.
TEST(CoefficientSource, RefusesAnythingButAnotherNumber) {
    TZulNumber value;
    StubValue notANumber;
    value.SetExtCoeffA(&value);
    value.SetExtCoeffB(&notANumber);
    EXPECT_EQ(value.ExtCoeffA(), nullptr);
    EXPECT_EQ(value.ExtCoeffB(), nullptr);
    EXPECT_FALSE(value.HasClient(&value));
}

// A source that would close a cycle is ignored; a cycle made notices and conversions recurse
// without end.
TEST(CoefficientSource, RefusesTheLinkThatWouldCloseACycle) {
    // Length 2 is a direct loop, length 3 one that goes through a middle value, which a check of
    // the immediate neighbour would miss.
    for (int length : {2, 3}) {
        std::vector<std::unique_ptr<TZulNumber>> chain;
        for (int i = 0; i < length; ++i) {
            chain.push_back(numberHolding(i == 0 ? "first" : "other", 2));
            chain.back()->SetTransformation(ttFormula);
        }
        // Each uses the next one as its coefficient D.
        for (int i = 0; i + 1 < length; ++i)
            chain[i]->SetExtCoeffD(chain[i + 1].get());
        chain.back()->SetExtCoeffD(chain.front().get());
        EXPECT_EQ(chain.back()->ExtCoeffD(), nullptr) << length;

        EventRecorder recorder;
        recorder.watch(*chain.front());
        recorder.name(*chain.back());
        announceChange(*chain.back(), 4);
        // One change gives one notice at the front, also when it had to pass through the middle
        // value.
        EXPECT_EQ(recorder.log, Log{"WM_DATACHANGED other"}) << length;
        // 8 / 4 through one link; through two, 8 / (2 / 4).
        EXPECT_EQ(chain.front()->ConvertToUser(8), length == 2 ? 2 : 16) << length;
    }
}

// A recorder that can leave its value while being told of a change.
class LeavingClient : public platform::DataClient {
public:
    void dataMessage(int, quintptr, qint64) override {
        ++heard;
        if (onMessage)
            onMessage();
    }
    std::function<void()> onMessage;
    int heard = 0;
};

// One client removes itself in the middle of a notice and another is destroyed while still
// registered. Neither may disturb the walk over the list: the neighbour, added after the leaving
// client, hears both changes.
TEST(ValueClients, SurviveClientsThatLeaveOrDieWithoutUnregistering) {
    auto value = numberHolding("value", 0);
    LeavingClient leaving, neighbour;
    value->AddClient(&leaving);
    value->AddClient(&neighbour);
    leaving.onMessage = [&] { value->RemoveClient(&leaving); };
    {
        LeavingClient forgotten;
        value->AddClient(&forgotten);
    }
    announceChange(*value, 1);
    announceChange(*value, 2);
    EXPECT_EQ(leaving.heard, 1);
    EXPECT_EQ(neighbour.heard, 2);
}

}  // namespace
