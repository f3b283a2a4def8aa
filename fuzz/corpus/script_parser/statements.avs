x = Invert()
x.FlipHorizontal()
Invert(); Invert()  # each clip becomes last
