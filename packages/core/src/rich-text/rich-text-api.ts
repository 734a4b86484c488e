import type { HttpClient } from '../http/http-types.ts';

/**
 * GET "/api/im/reaction-types", unparsed: the catalogue store checks it option by option, so one bad option
 * does not cost the whole catalogue (the IM API's `listReactionTypes` parses it as a whole).
 */
export function callReactionTypes(http: HttpClient): Promise<unknown> {
  return http.get('/api/im/reaction-types');
}
