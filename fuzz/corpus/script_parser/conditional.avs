Width() == 5 && Height() > 2 ? Invert() : last
!true || "a" + "b" != "ab" ? Invert() : last