# The test configuration runs everything under AddressSanitizer and UndefinedBehaviorSanitizer.
if(SHELFWISE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# libFuzzer targets need clang; they are built in the sanitized clang configuration only.
if(SHELFWISE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(SHELFWISE_FUZZ ON)
else()
    set(SHELFWISE_FUZZ OFF)
endif()
