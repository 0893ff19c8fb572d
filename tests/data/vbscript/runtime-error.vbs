Dim a(2)
WScript.Echo "before"
    a(3) = 1
WScript.Echo "after"
