# Fails unless text matches every one of the @@-separated patterns.
function(expect_matches text what patterns)
    string(REPLACE "@@" ";" patterns "${patterns}")
    foreach(pattern IN LISTS patterns)
        if(NOT text MATCHES "${pattern}")
            message(FATAL_ERROR "${what} does not match \"${pattern}\"")
        endif()
    endforeach()
endfunction()
