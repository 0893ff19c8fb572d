// Classes: members, properties, default members, Me, New, Initialize and Terminate.
#include "VbsTestSupport.h"

using namespace kx;
using namespace kx::vbs::test;

namespace {

// Tests of script-defined classes, built on a shared Account class whose Class_Initialize and
// Class_Terminate bump the global counters created and terminated, which the script's body sets to
// zero. Each parameterised case runs this script in a fresh Vbs, then its own script, and compares
// the global r. The plain tests cover Property Set, field arrays, assignment without Set, and a
// terminate handler that runs at engine reset and calls a host object.
const char* const accountClass = R"(
Class Account
    Private mBalance
    Public Owner
    Public History()
    Private Sub Class_Initialize()
        mBalance = 0
        ReDim History(0)
        created = created + 1
    End Sub
    Private Sub Class_Terminate()
        terminated = terminated + 1
    End Sub
    Public Property Get Balance
        Balance = mBalance
    End Property
    Public Property Let Balance(v)
        If v < 0 Then Err.Raise 5
        mBalance = v
    End Property
    Public Default Function Describe()
        Describe = Owner & ":" & mBalance
    End Function
    Public Sub Deposit(amount)
        mBalance = mBalance + amount
        Log "deposit"
    End Sub
    Private Sub Log(what)
        ReDim Preserve History(UBound(History) + 1)
        History(UBound(History)) = what
    End Sub
    Public Function Twin()
        Set Twin = Me
    End Function
    Public Property Get Item(i)
        Item = History(i)
    End Property
End Class
created = 0
terminated = 0
)";

struct Case {
    const char* script;
    const char* expected;
};

class Classes : public testing::TestWithParam<Case> {};

// The class script is an ASSERT, so a broken definition stops the case before it runs; the case's
// own run is only an EXPECT, so r is still compared.
TEST_P(Classes, Behave) {
    Vbs vbs;
    ASSERT_TRUE(vbs.run(QString::fromUtf8(accountClass)));
    const Case& c = GetParam();
    EXPECT_TRUE(vbs.run(QString::fromUtf8(c.script)))
        << c.script << "\n-> " << (vbs.errors.empty() ? "" : vbs.errors[0].description.toStdString());
    EXPECT_EQ(vbs.eval(QStringLiteral("r")), QString::fromUtf8(c.expected)) << c.script;
}

// Assigning the object to r without Set reads its default member Describe, giving "bo:3". History
// starts with one empty slot from ReDim History(0), so two deposits fill indexes 1 and 2, and
// Item(2) & UBound gives "deposit2". Terminate runs when the last reference goes: dropping a
// counts 1, but not while b still holds it, and each call of Use ends its local. Reaching the
// private Log or mBalance raises 438, and a refused Property Let leaves the balance at 0.
const Case cases[] = {
    {"Set a = New Account: a.Owner = \"ann\": a.Deposit 5: r = a.Balance", "Integer:5"},
    {"Set a = New Account: a.Balance = 7: r = a.Balance", "Integer:7"},
    {"Set a = New Account: a.Owner = \"bo\": a.Balance = 3: r = a", "String:bo:3"},
    {"Set a = New Account: a.Owner = \"bo\": r = a.Describe()", "String:bo:0"},
    {"Set a = New Account: r = TypeName(a)", "String:Account"},
    {"Set a = New Account: a.Deposit 1: a.Deposit 2: r = a.Item(2) & UBound(a.History)", "String:deposit2"},
    {"Set a = New Account: Set b = a.Twin(): b.Deposit 4: r = a.Balance & (a Is b)", "String:4True"},
    {"Set a = New Account: Set b = New Account: r = created & (a Is b)", "String:2False"},
    {"Set a = New Account: Set a = Nothing: r = terminated", "Integer:1"},
    {"Set a = New Account: Set b = a: Set a = Nothing: r = terminated", "Integer:0"},
    {"Sub Use: Dim x: Set x = New Account: End Sub\nUse: Use: r = terminated", "Integer:2"},
    {"Set a = New Account\nWith a\n.Owner = \"w\"\n.Deposit 2\nr = .Describe\nEnd With", "String:w:2"},
    {"Set a = New Account: On Error Resume Next: a.Balance = -1: r = Err.Number & \"/\" & a.Balance",
     "String:5/0"},
    {"Set a = New Account: On Error Resume Next: a.Log \"x\": r = Err.Number", "Long:438"},
    {"Set a = New Account: On Error Resume Next: x = a.mBalance: r = Err.Number", "Long:438"},
    {"Function Make(o): o.Deposit 9: Set Make = o: End Function\nSet a = Make(New Account): r = a.Balance",
     "Integer:9"},
    {"Dim list(2)\nFor i = 0 To 2: Set list(i) = New Account: list(i).Deposit i: Next\nr = list(2).Balance",
     "Integer:2"},
};
INSTANTIATE_TEST_SUITE_P(Account, Classes, testing::ValuesIn(cases));

// Set a.NextNode = b goes through Property Set, Property Get hands the object back with Set, and
// the field Slots(2) is an array indexed through the object, so r is 2, "s" and UBound 2.
TEST(Classes, PropertySetAndFieldArrays) {
    Vbs vbs;
    ASSERT_TRUE(vbs.run(QStringLiteral(R"(
Class Node
    Public Value
    Public Slots(2)
    Private mNext
    Public Property Set NextNode(n)
        Set mNext = n
    End Property
    Public Property Get NextNode
        Set NextNode = mNext
    End Property
End Class
Set a = New Node: a.Value = 1
Set b = New Node: b.Value = 2
Set a.NextNode = b
a.Slots(1) = "s"
r = a.NextNode.Value & a.Slots(1) & UBound(a.Slots)
)"))) << vbs.errors[0].description.toStdString();
    EXPECT_EQ(vbs.eval(QStringLiteral("r")), QStringLiteral("String:2s2"));
}

// A class without a default member cannot be assigned to a variable without Set; the attempt fails
// with 438.
TEST(Classes, ObjectsWithoutDefaultNeedSet) {
    Vbs vbs;
    EXPECT_FALSE(vbs.run(QStringLiteral("Class C\nEnd Class\nx = New C")));
    ASSERT_EQ(vbs.errors.size(), 1u);
    EXPECT_EQ(vbs.errors[0].number, 438);
}

TEST(Classes, TerminateRunsWhenTheEngineResets) {
    // The terminate handler of an object kept in a global runs at reset; it
    // reaches a named object that survives the reset.
    class Counter : public DispatchObject {
    public:
        // Count is a property whose getter and setter lambdas capture this, so the script reads
        // and writes the count field the test checks.
        Counter()
            : DispatchObject(QStringLiteral("Counter")) {
            property(
                QStringLiteral("Count"), [this] { return Variant(count); },
                [this](const Variant& v) { count = v.toLong(); });
        }
        int32_t count = 0;
    };
    auto counter = makeRef<Counter>();
    Vbs vbs;
    vbs.engine.addNamedObject(QStringLiteral("Calls"), counter);
    ASSERT_TRUE(vbs.run(QStringLiteral(
        "Class C\nPrivate Sub Class_Terminate: Calls.Count = Calls.Count + 1: End Sub\nEnd Class\n")));
    ASSERT_TRUE(vbs.run(QStringLiteral("Set keep = New C")));
    EXPECT_EQ(counter->count, 0);
    // Reset tears down the global keep and runs its Class_Terminate, which still reaches Calls
    // because named objects stay registered across reset.
    vbs.engine.reset();
    EXPECT_EQ(counter->count, 1);
}

} // namespace
