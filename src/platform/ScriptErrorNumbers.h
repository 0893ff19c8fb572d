/*
 * Names the error numbers as inline constexpr ints, which have one definition across translation
 * units and work as case labels. err holds the run-time numbers, with JScript's own in the 5000s,
 * and cerr holds the compile numbers from 1001 on. Only the numbers that code compares are named,
 * so both sets have gaps.
 */
#pragma once

// The numbers the script languages give their errors, in one place for both
// engines and the host code that compares them. The texts shown for them are
// in runtimeErrorText (run-time errors) and the VBScript compiler (1001-1099).

namespace kx {

// Run-time errors.
namespace err {
// runtimeErrorText also has texts for numbers that have no name here, such as 3, 53 and 70.
inline constexpr int InvalidCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int ArrayFixed = 10;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int OutOfStringSpace = 14;
// Raised when the flag given to ScriptEngine::setInterruptFlag is set.
inline constexpr int UserInterrupt = 18;
// Raised for procedure calls nested deeper than ScriptEngine::setMaxCallDepth allows, which is
// 1000 by default.
inline constexpr int OutOfStack = 28;
inline constexpr int InternalError = 51;
inline constexpr int ObjectVariableNotSet = 91;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int ObjectRequired = 424;
// Thrown by PluginLibrary::createObject with the plug-in's message, or with the table's text when
// the plug-in gives none.
inline constexpr int CannotCreateObject = 429;
inline constexpr int FileOrClassNotFound = 432;
inline constexpr int NotSupported = 438;
inline constexpr int AutomationError = 440;
inline constexpr int ArgumentNotOptional = 449;
inline constexpr int WrongArguments = 450;
inline constexpr int NotACollection = 451;
inline constexpr int InvalidPicture = 481;
inline constexpr int VariableUndefined = 500;
inline constexpr int IllegalAssignment = 501;
inline constexpr int ClassNotDefined = 506;
// runtimeErrorText also names 5018 to 5021, which have no constant here.
inline constexpr int RegExpSyntax = 5017;
// JScript's own.
inline constexpr int ObjectExpected = 5007;     // a TypeError
inline constexpr int UndefinedIdentifier = 5009; // a ReferenceError
inline constexpr int UncaughtException = 5022;
} // namespace err

// Compile errors.
namespace cerr {
inline constexpr int NestingTooDeep = 1001; // "Out of memory" (too deeply nested for the compiler)
// The compile numbers skip 1004, 1008, 1009, 1028, 1034 to 1036, and 1043.
inline constexpr int Syntax = 1002;
inline constexpr int ExpectedColon = 1003;
inline constexpr int ExpectedLParen = 1005;
inline constexpr int ExpectedRParen = 1006;
inline constexpr int ExpectedRBracket = 1007;
inline constexpr int ExpectedIdentifier = 1010;
inline constexpr int ExpectedEquals = 1011;
inline constexpr int ExpectedIf = 1012;
inline constexpr int ExpectedTo = 1013;
inline constexpr int ExpectedEnd = 1014;
inline constexpr int ExpectedFunction = 1015;
inline constexpr int ExpectedSub = 1016;
inline constexpr int ExpectedThen = 1017;
inline constexpr int ExpectedWend = 1018;
inline constexpr int ExpectedLoop = 1019;
inline constexpr int ExpectedNext = 1020;
inline constexpr int ExpectedCase = 1021;
inline constexpr int ExpectedSelect = 1022;
inline constexpr int ExpectedExpression = 1023;
inline constexpr int ExpectedStatement = 1024;
inline constexpr int ExpectedEndOfStatement = 1025;
inline constexpr int ExpectedInteger = 1026;
inline constexpr int ExpectedWhileUntil = 1027;
inline constexpr int ExpectedWith = 1029;
inline constexpr int IdentifierTooLong = 1030;
inline constexpr int InvalidNumber = 1031;
inline constexpr int InvalidCharacter = 1032;
inline constexpr int UnterminatedString = 1033;
inline constexpr int InvalidMe = 1037;
inline constexpr int LoopWithoutDo = 1038;
inline constexpr int InvalidExit = 1039;
inline constexpr int InvalidForVariable = 1040;
inline constexpr int NameRedefined = 1041;
inline constexpr int MustBeFirst = 1042;
inline constexpr int ParensOnSubCall = 1044;
inline constexpr int ExpectedLiteral = 1045;
inline constexpr int ExpectedIn = 1046;
inline constexpr int ExpectedClass = 1047;
inline constexpr int InsideClass = 1048;
inline constexpr int ExpectedLetSetGet = 1049;
inline constexpr int ExpectedProperty = 1050;
inline constexpr int InconsistentArgs = 1051;
inline constexpr int MultipleDefault = 1052;
inline constexpr int InitTerminateArgs = 1053;
inline constexpr int LetSetNeedsArg = 1054;
inline constexpr int UnexpectedNext = 1055;
inline constexpr int DefaultPlacement = 1056;
inline constexpr int DefaultNeedsPublic = 1057;
// A ScriptError built from any compile number above 1001 without a description has an empty text.
inline constexpr int DefaultOnlyGet = 1058;
} // namespace cerr

} // namespace kx
