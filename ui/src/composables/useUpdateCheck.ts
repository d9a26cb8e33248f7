import { computed, onMounted, ref } from 'vue'
import { appVersion, openUrl, updateEndpoint } from '../native'
import { isNewerVersion } from '../version'

/** What the check asks of the world outside the page; tests hand in their own. */
export interface UpdateCheckSeams {
  runningVersion(): Promise<unknown>
  fetch(url: string): Promise<Response>
  endpoint(): string
  openUrl(url: string): Promise<void>
}

const shellSeams: UpdateCheckSeams = {
  runningVersion: () => appVersion(),
  fetch: (url) => fetch(url),
  endpoint: () => updateEndpoint(),
  openUrl: (url) => openUrl(url),
}

/** The largest answer read: version information is a few hundred bytes, so more is no answer. */
export const ANSWER_LIMIT_BYTES = 64 * 1024
/** The longest version text taken: no release has a longer one, and it must fit the banner. */
export const VERSION_LIMIT_CHARACTERS = 32

/** The check's state and its one run, without tying the run to a component. */
export function createUpdateCheck(seams: UpdateCheckSeams) {
  const updateAvailable = ref(false)
  const newVersion = ref<string | null>(null)
  const downloadUrl = ref<string | null>(null)
  const dismissed = ref(false)

  const banner = computed(() =>
    updateAvailable.value && !dismissed.value && newVersion.value && downloadUrl.value
      ? { version: newVersion.value, downloadUrl: downloadUrl.value }
      : null,
  )

  function dismiss(): void {
    dismissed.value = true
  }

  async function checkForUpdates(): Promise<void> {
    try {
      const running = await seams.runningVersion()
      if (typeof running !== 'string') throw new TypeError('the shell reported no version')
      const response = await seams.fetch(seams.endpoint())
      if (!response.ok) {
        console.error('Failed to fetch versions:', response.status)
        return
      }
      const release = releaseIn(JSON.parse(await boundedText(response, ANSWER_LIMIT_BYTES)))
      const latest = release.version
      if (typeof latest !== 'string') throw new TypeError('"daride.version" is not text')
      if ([...latest].length > VERSION_LIMIT_CHARACTERS) {
        throw new RangeError(`"daride.version" is longer than ${VERSION_LIMIT_CHARACTERS} characters`)
      }
      if (isNewerVersion(running, latest)) {
        updateAvailable.value = true
        newVersion.value = latest
        // A link that is not text is no link: the state says so and no banner shows.
        downloadUrl.value = typeof release.url === 'string' ? release.url : null
      }
    } catch (error) {
      console.error('Update check failed:', error)
    }
  }

  /** Opens the release's link in the user's browser; a refusal leaves the banner as it is. */
  async function download(url: string): Promise<void> {
    try {
      await seams.openUrl(url)
    } catch (error) {
      console.error('Failed to open download URL:', error)
    }
  }

  return { updateAvailable, newVersion, downloadUrl, dismissed, dismiss, download, banner, checkForUpdates }
}

/**
 * The update check of one page start: it runs once `App` has mounted, beside everything
 * else, and its failures go to the console only.
 */
export function useUpdateCheck(seams: UpdateCheckSeams = shellSeams) {
  const { checkForUpdates, ...state } = createUpdateCheck(seams)
  onMounted(() => {
    void checkForUpdates()
  })
  return state
}

/**
 * The answer's body as text, read no further than `limit` bytes: a larger answer (declared or
 * sent) fails the check instead of filling the page's memory.
 */
async function boundedText(response: Response, limit: number): Promise<string> {
  const tooLarge = () => new RangeError(`the answer is larger than ${limit / 1024} KiB`)
  if (Number(response.headers.get('Content-Length')) > limit) {
    await response.body?.cancel()
    throw tooLarge()
  }
  const reader = response.body?.getReader()
  if (!reader) return ''
  const body = new Uint8Array(limit)
  let size = 0
  for (;;) {
    const { done, value } = await reader.read()
    if (done) return new TextDecoder().decode(body.subarray(0, size))
    if (size + value.byteLength > limit) {
      await reader.cancel()
      throw tooLarge()
    }
    body.set(value, size)
    size += value.byteLength
  }
}

function releaseIn(answer: unknown): Record<string, unknown> {
  const release = isObject(answer) ? answer.daride : undefined
  if (!isObject(release)) throw new TypeError('the answer has no "daride" object')
  return release
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null
}
