/*
 * Tests a dispatch layer through a small DispatchObject subclass that registers a two-double
 * method, a method with an out parameter, a read-write property, a function taking a bounded
 * number of arguments and a default member. The tests look members up by name in any letter case,
 * call them with arguments that need converting, check out-arguments, check error numbers for bad
 * calls, and count live instances held by Variants.
 */
#include "platform/Dispatch.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

class Calculator : public DispatchObject {
public:
    Calculator() : DispatchObject(QStringLiteral("Calculator")) {
        method(QStringLiteral("Add"), &Calculator::add);
        method(QStringLiteral("Split"), &Calculator::split);
        property(QStringLiteral("Total"), [this] { return Variant(total); },
                 [this](const Variant& v) { total = v.toDouble(); });
        // The checks below show Count rejects four arguments and, given two, returns 2.
        function(QStringLiteral("Count"), [](Args& a) { return Variant(a.size()); }, 0, 3);
        // Lets an object Variant convert to a number through Total, as the test further down
        // checks.
        setDefaultMember(QStringLiteral("Total"));
    }
    double add(double a, double b) {
        total = a + b;
        return total;
    }
    void split(const QString& text, Variant& head) { head = Variant(text.left(1)); }
    double total = 0;
};

} // namespace

TEST(Dispatch, MembersAreFoundIgnoringCaseAndConvertArguments) {
    Ref<Calculator> c = makeRef<Calculator>();
    const int id = c->memberId(QStringLiteral("aDD"));
    ASSERT_NE(id, DispIdUnknown);
    Args args{Variant(QStringLiteral("1.5")), Variant(2)};
    // The string "1.5" converts to 1.5 and the integer 2 to 2.0, giving 3.5, which add also stores
    // in total.
    EXPECT_DOUBLE_EQ(c->invoke(id, InvokeKind::Method, args).toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(c->get(QStringLiteral("TOTAL")).toDouble(), 3.5);
    c->put(QStringLiteral("total"), Variant(9.0));
    EXPECT_DOUBLE_EQ(Variant(Ref<IDispatchObject>(c)).toDouble(), 9.0); // default member
    EXPECT_EQ(c->memberId(QStringLiteral("Missing")), DispIdUnknown);
}

TEST(Dispatch, OutArgumentsWriteBackToTheCallersVariable) {
    Ref<Calculator> c = makeRef<Calculator>();
    Variant head;
    Args args;
    args.addValue(Variant(QStringLiteral("xyz")));
    // Passing head by reference lets split assign its first character back into this variable.
    args.addRef(&head);
    c->call(QStringLiteral("Split"), args);
    EXPECT_EQ(head.toString(), QStringLiteral("x"));
}

TEST(Dispatch, WrongArgumentCountsAndUnknownMembersRaiseTheLanguagesErrors) {
    Ref<Calculator> c = makeRef<Calculator>();
    auto numberOf = [&](auto f) {
        try {
            f();
        } catch (const ScriptError& e) {
            return e.number();
        }
        return 0;
    };
    // Add needs exactly two arguments, so one argument is refused.
    EXPECT_EQ(numberOf([&] { c->call(QStringLiteral("Add"), {Variant(1)}); }), err::WrongArguments);
    EXPECT_EQ(numberOf([&] { c->call(QStringLiteral("Count"), {Variant(1), Variant(1), Variant(1), Variant(1)}); }),
              err::WrongArguments);
    EXPECT_EQ(numberOf([&] { c->call(QStringLiteral("Nope")); }), err::NotSupported);
    // "x" cannot convert to a double, so the call fails before add runs.
    EXPECT_EQ(numberOf([&] { c->call(QStringLiteral("Add"), {Variant(QStringLiteral("x")), Variant(1)}); }),
              err::TypeMismatch);
    EXPECT_EQ(c->call(QStringLiteral("Count"), {Variant(1), Variant(2)}).toLong(), 2);
}

TEST(Dispatch, ObjectsLiveWhileAVariantHoldsThem) {
    // Static so the local struct can reach the counter without a capture.
    static int alive = 0;
    struct Probe : DispatchObject {
        Probe() : DispatchObject(QStringLiteral("Probe")) { ++alive; }
        ~Probe() override { --alive; }
    };
    {
        Variant v(Ref<IDispatchObject>(new Probe));
        Variant w = v;
        EXPECT_EQ(alive, 1);
        v = Variant();
        // w still holds the object, so clearing v must not destroy it.
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}
