// The page's elements by their ids (index.html).

/**
 * The element `id`; the page holds every id its modules ask for.
 * @template {HTMLElement} [T=HTMLElement]
 * @param {string} id
 * @returns {T}
 */
export function $(id) {
  return /** @type {T} */ (document.getElementById(id));
}
