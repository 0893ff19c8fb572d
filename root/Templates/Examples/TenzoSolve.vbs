' Solves a linear system with the Tenzo matrix object:
'     2x +  y -  z =  8
'    -3x -  y + 2z = -11
'    -2x +  y + 2z = -3
' Run it with:  korvax-script TenzoSolve.vbs
Option Explicit
Dim t, A(2, 2), B(2), X, i
Set t = CreateObject("Tenzo.CoTenzo")

A(0, 0) = 2  : A(0, 1) = 1  : A(0, 2) = -1 : B(0) = 8
A(1, 0) = -3 : A(1, 1) = -1 : A(1, 2) = 2  : B(1) = -11
A(2, 0) = -2 : A(2, 1) = 1  : A(2, 2) = 2  : B(2) = -3

If t.Determ(A) = 0 Then
    WScript.Echo "The system has no single solution."
    WScript.Quit 1
End If

t.SolveLS A, B, X
For i = 0 To UBound(X)
    WScript.Echo "x" & (i + 1) & " = " & Round(X(i), 12)
Next
