// The kind of task the page's address asks for: typ=N in its query or, where the query has
// none, in its fragment (a link from disk or from a learning platform that drops queries
// keeps its fragment). The text as it stands: what it names, the drill decides.
export function kindAsked(search, hash) {
    for (const part of [search, hash]) {
        const value = new URLSearchParams(part.slice(1)).get('typ');
        if (value !== null) return value;
    }
    return '';
}
