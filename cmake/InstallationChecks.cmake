# Checks of the installation values given at build time, so that a mistyped value stops the configure
# step with a clear message instead of building a program with a zero key or no publisher key. Used by
# InstallationDefaults.cmake and platform/install, and by the test in tests/install-config.
# The messages never repeat a key's value: product keys are secrets and build logs are not.

# Stops the configure step unless the variable named var holds exactly 32 hexadecimal digits.
function(boxtool_check_box_key var)
  set(value "${${var}}")
  string(LENGTH "${value}" length)
  if(NOT length EQUAL 32)
    message(FATAL_ERROR "${var} must be 32 hexadecimal digits (a 16-byte AES key); it holds ${length} characters.")
  endif()
  if(NOT value MATCHES "^[0-9A-Fa-f]+$")
    message(FATAL_ERROR "${var} must be 32 hexadecimal digits (a 16-byte AES key); it holds a character that is "
                        "no hexadecimal digit (0-9, a-f, A-F).")
  endif()
endfunction()

# Reads the publisher's public key from file into out_var (the PEM block alone) and stops the configure
# step when the file is missing, holds a private key, or holds no PEM public key. Where the openssl
# command is at hand it must also read the key as an RSA key of at least 2048 bits, the only kind the
# program's signature check accepts.
function(boxtool_read_publisher_key file out_var)
  set(hint "Set BOXTOOL_PUBLISHER_KEY_FILE to the publisher's public key in PEM form (empty takes devtools/keys/publisher-dev.pub.pem).")
  if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
    message(FATAL_ERROR "The publisher key file ${file} does not exist. ${hint}")
  endif()
  # A changed key file configures the build again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(READ "${file}" text)
  if(text MATCHES "-----BEGIN [A-Z ]*PRIVATE KEY-----")
    message(FATAL_ERROR "The publisher key file ${file} holds a private key; the build needs only its public half "
                        "(openssl pkey -in private.pem -pubout -out public.pem), and a private key does not belong "
                        "in a build.")
  endif()
  if(NOT text MATCHES "-----BEGIN PUBLIC KEY-----\r?\n[A-Za-z0-9+/=\r\n]+-----END PUBLIC KEY-----")
    message(FATAL_ERROR "The publisher key file ${file} holds no PEM public key (a \"-----BEGIN PUBLIC KEY-----\" "
                        "block). ${hint}")
  endif()
  set(pem "${CMAKE_MATCH_0}\n")
  find_program(BOXTOOL_OPENSSL_COMMAND NAMES openssl)
  if(BOXTOOL_OPENSSL_COMMAND)
    execute_process(COMMAND "${BOXTOOL_OPENSSL_COMMAND}" pkey -pubin -in "${file}" -noout -text
                    RESULT_VARIABLE result OUTPUT_VARIABLE description ERROR_QUIET)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "The publisher key file ${file} has a PEM public key block that openssl cannot read. ${hint}")
    endif()
    set(bits 0)
    if(description MATCHES "Public-Key: \\(([0-9]+) bit\\)")
      set(bits "${CMAKE_MATCH_1}")
    endif()
    if(NOT description MATCHES "Modulus:" OR bits LESS 2048)
      message(FATAL_ERROR "The publisher key in ${file} is not an RSA key of 2048 bits or more, which the "
                          "program's signature check needs.")
    endif()
  endif()
  set(${out_var} "${pem}" PARENT_SCOPE)
endfunction()
