#pragma once

#include "platform/Dispatch.h"

#include <QString>
#include <vector>

namespace kx {

class TData;

// One published method of a data board: its name, parameter names and result type.
struct TDataMethod {
    const char* name;
    const char* params; // comma separated, empty for none
    const char* result; // "Integer", "Variant", "WordBool", "WideString", "TdbType", "Boolean" or "" (none)
};
// Every published method, in the order the board publishes them; the first
// fourteen are the data-board script interface the board manager lists.
const std::vector<TDataMethod>& DataMethods();

// The object scripts reach a data board by: every published method by name.
// Errors reach the script as run-time errors whose description is the
// board's message ("Index out of range", ...). The board detaches the
// object when it goes; a script that kept it then gets "The board is closed".
class TDataScript : public DispatchObject {
public:
    explicit TDataScript(TData& board);

    // The run-time error number of a failed call (a generic failure code).
    static constexpr int ErrorNumber = int(0x80004005u);

    void Detach() { board_ = nullptr; }

private:
    TData& board() const;
    void publish(const char* name, Function fn);

    TData* board_;
};

} // namespace kx
