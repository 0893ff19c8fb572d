/*
 * Builds the object scripts use to reach a data board. A fixed table lists the published methods
 * with their parameters, and the dispatch object registers one closure per method that forwards to
 * the board. publish takes each method's argument count from that table and wraps every call, so
 * board errors and allocation failures reach the script as script errors. All calls go through
 * board(), so after Detach every method fails with "The board is closed".
 */
#include "DataScript.h"

#include "Data.h"
#include "DataboardError.h"

#include <new>

namespace kx {

// Built once as a function-local static. Its order is meaningful, since the board manager lists
// only the first fourteen entries.
const std::vector<TDataMethod>& DataMethods() {
    static const std::vector<TDataMethod> methods = {
        {"nCol", "", "Integer"},
        {"nRow", "", "Integer"},
        {"Col", "Idx", "Variant"},
        {"Row", "Idx", "Variant"},
        {"SubM", "sidx", "Variant"},
        {"SubI", "y1,y2,x1,x2", "Variant"},
        {"Data", "", "Variant"},
        {"Elem", "r,c", "Variant"},
        {"SetData", "dt", ""},
        {"SetElem", "r,c,dt", "WordBool"},
        {"SetCol", "Idx,dt", ""},
        {"SetRow", "Idx,dt", ""},
        {"IsEqualTo", "vt,eps", "WordBool"},
        {"ExportStr", "", "WideString"},
        {"GetData", "", "Variant"},
        {"GetElem", "r,c", "Variant"},
        {"SetDataFromBuffer", "", ""},
        {"dbType", "", "TdbType"},
        {"LoadData", "", "Boolean"},
        {"SaveAs", "aFilename", ""},
        {"Close", "", "Boolean"},
    };
    return methods;
}

namespace {

int integerArg(const Args& args, int i) {
    return args[i].toLong();
}

} // namespace

TDataScript::TDataScript(TData& data)
    : DispatchObject(QStringLiteral("TData"))
    , board_(&data) {
    using A = Args;
    // nCol and nRow are the occupied rectangle's edges, returned as 32-bit integers.
    publish("nCol", [this](A&) { return Variant(int32_t(board().nCol())); });
    publish("nRow", [this](A&) { return Variant(int32_t(board().nRow())); });
    publish("Col", [this](A& a) { return board().Col(integerArg(a, 0)); });
    publish("Row", [this](A& a) { return board().Row(integerArg(a, 0)); });
    publish("SubM", [this](A& a) { return board().SubM(a[0].toString()); });
    publish("SubI", [this](A& a) {
        return board().SubI(integerArg(a, 0), integerArg(a, 1), integerArg(a, 2), integerArg(a, 3));
    });
    // GetData and GetElem publish the same calls as Data and Elem under a second name.
    publish("Data", [this](A&) { return board().Data(); });
    publish("Elem", [this](A& a) { return board().Elem(integerArg(a, 0), integerArg(a, 1)); });
    // The comma operator runs the setter and then returns an empty Variant as the result.
    publish("SetData", [this](A& a) { return board().SetData(a[0]), Variant(); });
    publish("SetElem",
            [this](A& a) { return Variant(board().SetElem(integerArg(a, 0), integerArg(a, 1), a[2])); });
    publish("SetCol", [this](A& a) { return board().SetCol(integerArg(a, 0), a[1]), Variant(); });
    publish("SetRow", [this](A& a) { return board().SetRow(integerArg(a, 0), a[1]), Variant(); });
    publish("IsEqualTo", [this](A& a) { return Variant(board().IsEqualTo(a[0], a[1].toDouble())); });
    publish("ExportStr", [this](A&) { return Variant(board().ExportStr()); });
    publish("GetData", [this](A&) { return board().Data(); });
    publish("GetElem", [this](A& a) { return board().Elem(integerArg(a, 0), integerArg(a, 1)); });
    publish("SetDataFromBuffer", [this](A&) { return board().SetDataFromBuffer(), Variant(); });
    publish("dbType", [this](A&) { return Variant(int32_t(board().dbType())); });
    // Always answers true; a failed reload arrives as EDataboard and becomes a script error in
    // publish.
    publish("LoadData", [this](A&) {
        board().LoadData();
        return Variant(true);
    });
    publish("SaveAs",
            [this](A& a) { return board().SaveAs(a[0].isEmpty() ? QString() : a[0].toString()), Variant(); });
    publish("Close", [this](A&) { return Variant(board().Close()); });
}

// Throws EDataboard, so a detached board's error goes through the same conversion as any other
// board error.
TData& TDataScript::board() const {
    if (!board_) throw EDataboard(QStringLiteral("The board is closed"));
    return *board_;
}

// The count is one more than the number of commas in the method's parameter list, or 0 when the
// list is empty: "y1,y2,x1,x2" gives 4. A name missing from the table keeps 0. The same count is
// given twice to function().
void TDataScript::publish(const char* name, Function fn) {
    const QString member = QString::fromLatin1(name);
    int count = 0;
    for (const TDataMethod& m : DataMethods())
        if (member == QLatin1String(m.name))
            count = m.params[0] ? int(QByteArray(m.params).count(',')) + 1 : 0;
    function(
        member,
        [this, member, fn = std::move(fn)](Args& args) {
            try {
                return fn(args);
            } catch (const EDataboard& e) {
                // The board's message becomes the description and its name the source; after
                // Detach the member name stands in.
                throw ScriptError(ErrorNumber, e.message(), board_ ? board_->BoardName() : member);
            } catch (const std::bad_alloc&) {
                // A failed allocation becomes the platform's out-of-memory script error.
                throw ScriptError(err::OutOfMemory);
            }
        },
        count, count);
}

} // namespace kx
