# The kit's version, for the whole kit and for the converter built on its own: the programs'
# --version, the window host module's handshake and the package's changelog all take it from
# here.
set(KIT_VERSION 0.1.0)
