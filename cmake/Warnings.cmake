# Warnings are errors on our own code. Targets opt in through shelfwise_warnings().
function(shelfwise_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Werror
        -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
        -Wnull-dereference -Wimplicit-fallthrough)
endfunction()
