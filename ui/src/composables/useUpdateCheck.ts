import { computed, onMounted, ref } from 'vue'
import { appVersion, openUrl, updateEndpoint } from '../native'
import { isNewerVersion } from '../version'

/** What the check asks of the world outside the page; tests hand in their own. */
export interface UpdateCheckSeams {
  runningVersion(): Promise<unknown>
  fetch(url: string): Promise<Response>
  endpoint(): string
}

const shellSeams: UpdateCheckSeams = {
  runningVersion: () => appVersion(),
  fetch: (url) => fetch(url),
  endpoint: () => updateEndpoint(),
}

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
      const release = releaseIn(await response.json())
      const latest = release.version
      if (typeof latest !== 'string') throw new TypeError('"daride.version" is not text')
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

  return { updateAvailable, newVersion, downloadUrl, dismissed, dismiss, banner, checkForUpdates }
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

/** Opens the release's link in the user's browser; a refusal leaves the banner as it is. */
export async function openDownloadLink(url: string): Promise<void> {
  try {
    await openUrl(url)
  } catch (error) {
    console.error('Failed to open download URL:', error)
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
