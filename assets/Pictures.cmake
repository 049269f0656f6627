# The pictures' files, for every front end that ships them: the eight
# pictures (NAME.gif) and the larger renderings of some (NAME@2x.gif,
# NAME@4x.gif) for scaled and high-density displays.
set(hopwick_pictures
  Tovik.gif
  TovikRight.gif
  TovikLeft.gif
  Wumpet.gif
  Zorbin.gif
  Boss.gif
  imgMushroom.gif
  imgFF.gif
  Tovik@2x.gif
  Tovik@4x.gif
  TovikRight@2x.gif
  TovikRight@4x.gif
  TovikLeft@2x.gif
  TovikLeft@4x.gif
  Boss@2x.gif
)
