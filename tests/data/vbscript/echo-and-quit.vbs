' Prints with WScript.Echo and ends with a code.
Dim total, i
For i = 1 To 4
    total = total + i
Next
WScript.Echo "total", total, Null, 1.5
WScript.Echo
WScript.Quit total
WScript.Echo "not reached"
