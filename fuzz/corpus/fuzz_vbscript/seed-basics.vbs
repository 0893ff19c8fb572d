Dim s, i
s = 0
For i = 1 To 10
  s = s + i
Next
WScript.Echo "sum", s, TypeName(s)
Function Fib(n)
  If n < 2 Then
    Fib = n
  Else
    Fib = Fib(n - 1) + Fib(n - 2)
  End If
End Function
WScript.Echo Fib(20)
WScript.Echo -3^2, 2^3^2, 7 \ 2, 7 Mod 3, "a" & 1, 1 + "2", 10 / 4
Dim a(3)
a(0) = "x": a(3) = 5
WScript.Echo UBound(a), a(0), a(3), Join(Array(1,2,3), "-")
Sub Inc(ByRef x) : x = x + 1 : End Sub
Dim k : k = 1 : Inc k : WScript.Echo k
Inc (k) : WScript.Echo k
Class Pt
  Public X, Y
  Private Sub Class_Initialize : X = 1 : Y = 2 : End Sub
  Public Function Sum() : Sum = X + Y : End Function
  Public Property Get Len2 : Len2 = X*X + Y*Y : End Property
End Class
Dim p : Set p = New Pt
p.X = 3
WScript.Echo p.Sum(), p.Len2, TypeName(p)
On Error Resume Next
x = 1/0
WScript.Echo Err.Number, Err.Description
On Error GoTo 0
Select Case 3
Case 1, 2: WScript.Echo "no"
Case 3: WScript.Echo "three"
Case Else: WScript.Echo "else"
End Select
Do While i > 5 : i = i - 1 : Loop
WScript.Echo i, Len("hello"), Mid("hello", 2, 3), InStr("hello", "l"), Replace("aXbX", "X", "-")
WScript.Echo Round(2.5), Round(3.5), CInt(2.5), Int(-2.5), Fix(-2.5), Hex(255), Hex(-1)
WScript.Echo #1/2/2020#, DateSerial(2020, 14, 1), Year(#5/6/2021#), CDate("2020-03-04 10:30")
Dim r : Set r = New RegExp
r.Pattern = "(\d+)" : r.Global = True
WScript.Echo r.Replace("a1b22", "<$1>"), r.Execute("a1b22").Count, r.Test("xx")
With p
  .Y = 10
  WScript.Echo .Sum
End With
WScript.Echo Eval("1+2*3"), ScriptEngine, IsNumeric("1e3"), VarType(1), VarType(70000), VarType(1.5)
Dim arr : arr = Split("a,b,c", ",")
For Each e In arr : WScript.Echo e : Next
WScript.Quit 3
