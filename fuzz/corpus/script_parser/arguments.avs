Tweak(bright = 5 * 4 / 2, cont = 2.4 / 2)
Levels(0, 1.0, 255, 255, 0)