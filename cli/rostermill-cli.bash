# Bash completion for rostermill-cli. The commands, their options and what each word
# completes to are listed by the program itself from its own declarations
# (--completion-words), so they cannot fall out of step with it; team and copy numbers
# come from listing the file already named.

# Adds to COMPREPLY what the OFFERs say for CUR: "files", "teams" and "copies" (the
# numbers `list` and `backups` give for FILE), or "words" followed by the words.
_rostermill_cli_offer() {
    local program=$1 cur=$2 file=$3 offer words=""
    shift 3
    while (($#)); do
        offer=$1
        shift
        case $offer in
        files)
            compopt -o filenames 2>/dev/null
            mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur")
            ;;
        teams | copies)
            local listing=list
            [ "$offer" = copies ] && listing=backups
            mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W \
                "$("$program" "$listing" -- "$file" 2>/dev/null | cut -f1)" -- "$cur")
            ;;
        words)
            words=$(printf '%s\n' "$@")
            break
            ;;
        esac
    done
    [ -n "$words" ] || return 0
    # A word may hold spaces ("Highly Competent"): one a line, and quoted as typed.
    local IFS=$'\n' first=${#COMPREPLY[@]} i
    mapfile -t -O "$first" COMPREPLY < <(compgen -W "$words" -- "$cur")
    for ((i = first; i < ${#COMPREPLY[@]}; i++)); do
        COMPREPLY[i]=$(printf '%q' "${COMPREPLY[i]}")
    done
}

_rostermill_cli() {
    local program=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W \
            "$("$program" --completion-words 2>/dev/null)" -- "$cur")
        return 0
    fi

    # The command's options, how many values each takes and what its first completes to;
    # and how many operands it takes and what those after FILE complete to.
    local command=${COMP_WORDS[1]} listing fields
    listing=$("$program" --completion-words "$command" 2>/dev/null) || return 0
    local -A takes=() offers=() turn_of=() turn_offers=()
    local most=0 operand_offers=""
    while IFS=$'\t' read -r -a fields; do
        case ${fields[0]} in
        option)
            takes[${fields[1]}]=${fields[2]}
            offers[${fields[1]}]=$(printf '%s\t' "${fields[@]:3}")
            ;;
        operands)
            most=${fields[1]}
            operand_offers=$(printf '%s\t' "${fields[@]:2}")
            ;;
        operand)
            turn_of[${fields[1]}]=${fields[2]}
            turn_offers[${fields[1]}]=$(printf '%s\t' "${fields[@]:3}")
            ;;
        esac
    done <<<"$listing"

    # Walk the words before the cursor: which option still waits for values, and which
    # operands are given. With "=" among the word breaks, "--rank=X" arrives as three words.
    local i word option="" pending=0 ended="" operands=()
    for ((i = 2; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((pending > 0)); then
            [ "$word" = "=" ] || pending=$((pending - 1))
        elif [ -z "$ended" ] && [ "$word" = "--" ]; then
            ended=1
        elif [ -z "$ended" ] && [[ $word == -* ]]; then
            option=${word%%=*}
            pending=${takes[$option]:-0}
            [[ $word == *=?* ]] && pending=$((pending - 1))
        else
            operands+=("$word")
        fi
    done
    [ "$cur" = "=" ] && cur=""

    local offered
    if ((pending > 0)); then
        # What the option offers is for its first value.
        ((pending == ${takes[$option]})) || return 0
        IFS=$'\t' read -r -a offered <<<"${offers[$option]}"
        _rostermill_cli_offer "$program" "$cur" "" "${offered[@]}"
        return 0
    fi
    if [ -z "$ended" ] && [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${!takes[*]}" -- "$cur")
        return 0
    fi
    # FILE first, then what the command takes after it, as long as it takes more; a
    # command without operands takes no file either.
    [ "$most" = 0 ] && return 0
    if ((${#operands[@]} == 0)); then
        _rostermill_cli_offer "$program" "$cur" "" files
        return 0
    fi
    [ "$most" = any ] || ((${#operands[@]} < most)) || return 0
    # An operand of its own turn lists from the file another operand names.
    local at=${#operands[@]}
    if [ -n "${turn_of[$at]+set}" ]; then
        IFS=$'\t' read -r -a offered <<<"${turn_offers[$at]}"
        _rostermill_cli_offer "$program" "$cur" "${operands[${turn_of[$at]}]:-}" "${offered[@]}"
        return 0
    fi
    IFS=$'\t' read -r -a offered <<<"$operand_offers"
    _rostermill_cli_offer "$program" "$cur" "${operands[0]}" "${offered[@]}"
    return 0
}
complete -F _rostermill_cli rostermill-cli
