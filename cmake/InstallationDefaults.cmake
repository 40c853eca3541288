# Installation settings, fixed at build time. The defaults are the development ones and match the
# development peers in devtools/ (the development keys are not secrets). A product build passes its
# own values with -D...; the product's real hosts and keys are never committed.
set(BOXTOOL_SERVER_HOST "127.0.0.1" CACHE STRING "Update server host")
set(BOXTOOL_SERVER_PORT "8000" CACHE STRING "Update server port")
set(BOXTOOL_DOWNLOAD_HOST "127.0.0.1" CACHE STRING "Host that serves the tool's self-update archive")
set(BOXTOOL_MAKER_WEB_ADDRESS "http://127.0.0.1:8000/" CACHE STRING "Maker's web address shown in the out-of-date warning")
# 32 hex digits each.
set(BOXTOOL_BOX_READ_KEY "00112233445566778899aabbccddeeff" CACHE STRING "AES-128 key A (decrypts what the box returns)")
set(BOXTOOL_BOX_WRITE_KEY "0f1e2d3c4b5a69788796a5b4c3d2e1f0" CACHE STRING "AES-128 key B (encrypts settings sent to the box)")
include(InstallationChecks)
boxtool_check_box_key(BOXTOOL_BOX_READ_KEY)
boxtool_check_box_key(BOXTOOL_BOX_WRITE_KEY)
# Path of a PEM file with the publisher's public key; empty takes the development key in devtools/keys.
set(BOXTOOL_PUBLISHER_KEY_FILE "" CACHE FILEPATH "Publisher's public key (PEM) for the self-update signature check")
