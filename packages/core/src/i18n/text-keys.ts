/**
 * Keys of texts looked up at run time (`t(prefix + code)`, a table of keys), written as a literal list so the
 * catalogue check sees every one of them.
 */
export function textKeys<const K extends readonly string[]>(...keys: K): K {
  return keys;
}
