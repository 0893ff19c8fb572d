Class C
  Public X
  Private Sub Class_Initialize: X = 1: End Sub
  Public Property Get Y: Y = X * 2: End Property
  Public Property Let Y(v): X = v / 2: End Property
End Class
Set o = New C: o.Y = 10
With o: r = .Y & .X: End With
On Error Resume Next
Err.Raise 5: a = Array(1, 2): ReDim Preserve a(5): s = Join(a, ",")
Select Case r: Case "1010", 1: q = 1: Case Else: q = 2: End Select
