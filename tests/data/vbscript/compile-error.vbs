WScript.Echo "never"
If x Then
    y = (1
End If
