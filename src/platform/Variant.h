#pragma once

#include "RefCounted.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace kx {

class IDispatchObject;
class VariantArray;

// Subtypes of a Variant, numbered as the scripting language's VarType
// reports them. An array of Variants reports Array (Array | Variant).
enum class VarType : uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2, // 16-bit
    Long = 3,    // 32-bit
    Single = 4,
    Double = 5,
    Currency = 6, // 64-bit integer scaled by 10,000
    Date = 7,     // days since 1899-12-30, time as the fraction
    String = 8,
    Object = 9,
    Error = 10,
    Boolean = 11,
    Byte = 17,
    Array = 0x200C,
};

// The value type of scripts, boards and files: a 16-byte tagged value.
// Numbers, booleans and dates are stored inline; strings and arrays are
// shared and copied on write; objects are shared.
//
// The to...() conversions follow the scripting language's rules and throw
// ScriptError with its numbers: 13 Type mismatch, 6 Overflow, 94 Invalid use
// of Null. Conversions from an object go through its default member.
class Variant {
public:
    Variant() noexcept
        : type_(VarType::Empty) {
        u_.i64 = 0;
    }
    Variant(bool b) noexcept
        : type_(VarType::Boolean) {
        u_.i64 = 0;
        u_.b = b;
    }
    Variant(int32_t i) noexcept
        : type_(VarType::Long) {
        u_.i64 = 0;
        u_.i32 = i;
    }
    Variant(double d) noexcept
        : type_(VarType::Double) {
        u_.d = d;
    }
    Variant(const QString& s);
    Variant(QString&& s);
    Variant(const char* utf8);
    Variant(Ref<IDispatchObject> object);
    Variant(VariantArray array);

    static Variant null() noexcept;
    static Variant integer(int16_t i) noexcept;
    static Variant single(float f) noexcept;
    static Variant byte(uint8_t b) noexcept;
    static Variant currency(int64_t scaledBy10000) noexcept;
    static Variant date(double oleDate) noexcept;
    static Variant error(int32_t code) noexcept;
    static Variant nothing() noexcept; // an Object with no object

    // Copies and moves are inline: numbers never leave registers, and only
    // strings, arrays and objects touch a reference count.
    Variant(const Variant& o) noexcept
        : type_(o.type_)
        , u_(o.u_) {
        retainPayload();
    }
    Variant(Variant&& o) noexcept
        : type_(o.type_)
        , u_(o.u_) {
        o.type_ = VarType::Empty;
        o.u_.i64 = 0;
    }
    Variant& operator=(const Variant& o) noexcept {
        if (this != &o) {
            o.retainPayload();
            releasePayload();
            type_ = o.type_;
            u_ = o.u_;
        }
        return *this;
    }
    Variant& operator=(Variant&& o) noexcept {
        if (this != &o) {
            releasePayload();
            type_ = o.type_;
            u_ = o.u_;
            o.type_ = VarType::Empty;
            o.u_.i64 = 0;
        }
        return *this;
    }
    ~Variant() { releasePayload(); }

    VarType type() const noexcept { return type_; }
    bool isEmpty() const noexcept { return type_ == VarType::Empty; }
    bool isNull() const noexcept { return type_ == VarType::Null; }
    bool isString() const noexcept { return type_ == VarType::String; }
    bool isArray() const noexcept { return type_ == VarType::Array; }
    bool isObject() const noexcept { return type_ == VarType::Object; }
    bool isNothing() const noexcept { return type_ == VarType::Object && !u_.ptr; }
    // Integer, Long, Byte, Single, Double, Currency, Date, Boolean: the subtypes
    // that arithmetic takes directly.
    bool isNumeric() const noexcept;
    // Integer, Long or Byte.
    bool isOrdinal() const noexcept;

    // Unchecked access to the stored value; the subtype must match.
    bool rawBool() const noexcept { return u_.b; }
    int16_t rawInteger() const noexcept { return u_.i16; }
    int32_t rawLong() const noexcept { return u_.i32; }
    uint8_t rawByte() const noexcept { return u_.u8; }
    float rawSingle() const noexcept { return u_.f; }
    double rawDouble() const noexcept { return u_.d; }
    int64_t rawCurrency() const noexcept { return u_.i64; }
    int32_t rawError() const noexcept { return u_.i32; }
    const QString& rawString() const noexcept;
    const VariantArray& rawArray() const noexcept;
    IDispatchObject* rawObject() const noexcept;

    // The array, detached from other Variants sharing it, for changing it in place.
    VariantArray& mutableArray();

    // Conversions with the language's rules.
    double toDouble() const {
        // Numbers convert inline; everything else takes the general path.
        if (type_ == VarType::Double) return u_.d;
        if (type_ == VarType::Long) return u_.i32;
        if (type_ == VarType::Integer) return u_.i16;
        return toDoubleSlow();
    }
    int32_t toLong() const;    // rounds halves to even; 6 Overflow outside 32 bits
    int16_t toInteger() const; // rounds halves to even; 6 Overflow outside 16 bits
    bool toBool() const;
    QString toString() const;
    int64_t toCurrency() const;

    // The value of an object's default member, or the Variant itself when it is
    // no object. Nothing gives 91 "Object variable not set".
    Variant defaultValue() const;

    // Same subtype and same value (arrays and objects: the same storage or object).
    bool identical(const Variant& o) const noexcept;

private:
    double toDoubleSlow() const;
    void releasePayload() noexcept {
        if (holdsPointer() && u_.ptr) releasePointer();
    }
    void retainPayload() const noexcept {
        if (holdsPointer() && u_.ptr) u_.ptr->addRef();
    }
    void releasePointer() noexcept;
    bool holdsPointer() const noexcept {
        return type_ == VarType::String || type_ == VarType::Array || type_ == VarType::Object;
    }

    VarType type_;
    union {
        bool b;
        int16_t i16;
        int32_t i32;
        uint8_t u8;
        float f;
        double d;
        int64_t i64;
        RefCounted* ptr;
    } u_;
};

static_assert(sizeof(Variant) == 16, "a Variant is two words");

// One dimension of an array: its lower bound and its number of elements.
struct ArrayBound {
    int32_t lower = 0;
    int32_t count = 0;
    int32_t upper() const { return lower + count - 1; }
    bool operator==(const ArrayBound&) const = default;
};

// A rectangular array of Variants with 1 to 60 dimensions, each with its own
// lower bound. Elements are stored with the first index varying fastest, so
// growing the last dimension keeps every element where it is.
class VariantArray {
public:
    static constexpr int MaxDimensions = 60;
    // Arrays beyond this many elements are refused with "Out of memory".
    static constexpr int64_t MaxElements = int64_t(1) << 28;

    VariantArray() = default;
    // Throws ScriptError 7 when the element count is too large, 9 for negative
    // counts or more than 60 dimensions.
    explicit VariantArray(std::vector<ArrayBound> bounds);
    // A one-dimensional array with lower bound 0.
    static VariantArray vector(std::vector<Variant> elements);
    // A two-dimensional array of rows × columns with lower bounds 0.
    static VariantArray matrix(int32_t rows, int32_t columns);

    int dimensions() const noexcept { return int(bounds_.size()); }
    const std::vector<ArrayBound>& bounds() const noexcept { return bounds_; }
    const ArrayBound& bound(int dimension) const { return bounds_.at(size_t(dimension)); }
    int64_t size() const noexcept { return int64_t(data_.size()); }

    // The element at the given indices (one per dimension), or nullptr when an
    // index is out of bounds or the count of indices is wrong.
    const Variant* find(std::span<const int32_t> indices) const noexcept;
    Variant* find(std::span<const int32_t> indices) noexcept;
    // As find, but throws ScriptError 9 "Subscript out of range".
    const Variant& at(std::span<const int32_t> indices) const;
    Variant& at(std::span<const int32_t> indices);
    const Variant& at(int32_t i) const { return at(std::span<const int32_t>(&i, 1)); }
    Variant& at(int32_t i) { return at(std::span<const int32_t>(&i, 1)); }
    const Variant& at(int32_t row, int32_t column) const;
    Variant& at(int32_t row, int32_t column);

    // Elements in storage order (first index fastest).
    std::span<const Variant> elements() const noexcept { return data_; }
    std::span<Variant> elements() noexcept { return data_; }

    // New bounds; with `preserve` only the last dimension may change and the
    // elements that remain keep their values (else ScriptError 9).
    void redim(std::vector<ArrayBound> bounds, bool preserve);

    // A fixed array (declared with its size) cannot be redimensioned.
    bool isFixed() const noexcept { return fixed_; }
    void setFixed(bool fixed) noexcept { fixed_ = fixed; }

private:
    static int64_t countElements(const std::vector<ArrayBound>& bounds);

    std::vector<ArrayBound> bounds_;
    std::vector<Variant> data_;
    bool fixed_ = false;
};

// A Variant's subtype name as the language's TypeName gives it ("Double", "String", "Variant()").
QString typeName(const Variant& v);

} // namespace kx
