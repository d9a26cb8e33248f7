/**
 * Tells whether `latest` names a later release than `current`.
 *
 * Both texts are split at every "." and the parts compared as numbers, from the first.
 * A part converts as `Number` converts it; an empty part gives 0, and a part that is no
 * number (such as "0-beta" or "v3") or that one text lacks counts as 0.
 */
export function isNewerVersion(current: string, latest: string): boolean {
  const currentParts = current.split('.').map(partValue)
  const latestParts = latest.split('.').map(partValue)
  const positions = Math.max(currentParts.length, latestParts.length)
  for (let i = 0; i < positions; i++) {
    const mine = currentParts[i] ?? 0
    const theirs = latestParts[i] ?? 0
    if (theirs !== mine) return theirs > mine
  }
  return false
}

function partValue(part: string): number {
  const value = Number(part)
  return Number.isNaN(value) ? 0 : value
}
